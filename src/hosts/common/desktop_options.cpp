#include "hosts/common/desktop_options.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <utility>

#include "app/track_file.h"
#include "hosts/common/command_line.h"
#include "hosts/common/end_of_run.h"
#include "hosts/common/time_control.h"
#include "platform/messages.h"

namespace fs = std::filesystem;

namespace {

std::optional<std::string> route_answer;

bool parse_time_factor(const std::string& text, int32_t& factor) {
    char* end = nullptr;
    errno = 0;
    const long long parsed = std::strtoll(text.c_str(), &end, 10);
    if (end == text.c_str() || *end != '\0' || errno != 0 || !is_time_factor(parsed)) return false;
    factor = static_cast<int32_t>(parsed);
    return true;
}

// The options that take a value, and where it goes; --time-factor is the one number.
struct ValueOption {
    std::string_view name;
    std::optional<std::string> DesktopOptions::*text;
};
constexpr ValueOption value_options[] = {
    {"--time-factor", nullptr}, {"--track", &DesktopOptions::track}, {"--route", &DesktopOptions::route}};

// The options that are only a word.
struct FlagOption {
    std::string_view name;
    bool DesktopOptions::*flag;
};
constexpr FlagOption flag_options[] = {{"--autopilot", &DesktopOptions::autopilot},
                                       {"--user-data", &DesktopOptions::user_data}};

}  // namespace

bool parse_desktop_command_line(const std::vector<std::string>& words, bool takes_user_data,
                                DesktopOptions& options, DesktopRequest& request, std::string& error) {
    request = DesktopRequest::run;
    for (size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        if (word.empty() || word[0] != '-') {
            if (options.dir) {
                error = "unexpected argument '" + word + "': the data folder is " + *options.dir;
                return false;
            }
            options.dir = word;
            continue;
        }
        const OptionWord option_word = split_option_word(word);
        const std::string& name = option_word.name;
        const bool help = name == "--help" || name == "-h";
        const FlagOption* flag = find_option(flag_options, name);
        if (flag != nullptr && flag->flag == &DesktopOptions::user_data && !takes_user_data) flag = nullptr;
        if (help || name == "--version" || flag != nullptr) {
            if (!refuse_option_value(option_word, error)) return false;
            if (flag != nullptr) {
                options.*flag->flag = true;
                continue;
            }
            request = help ? DesktopRequest::help : DesktopRequest::version;
            return true;
        }
        const ValueOption* option = find_option(value_options, name);
        if (option == nullptr) {
            error = "unknown option " + name;
            return false;
        }
        std::string value;
        if (!take_option_value(option_word, words, i, value, error)) return false;
        if (option->text != nullptr) {
            options.*option->text = value;
        } else if (!parse_time_factor(value, options.time_factor)) {
            error = "--time-factor is 1, 2, 4, 8, 16, 32 or 64, not '" + value + "'";
            return false;
        }
    }
    if (options.track && !track_format_for(*options.track)) {
        error = "--track needs a file named .igc or .gpx, not '" + *options.track + "'";
        return false;
    }
    if (options.user_data && options.dir) {
        error = "--user-data and a data folder (" + *options.dir + ") cannot both be given";
        return false;
    }
    return true;
}

std::string desktop_usage_text(bool takes_user_data) {
    std::string text = "usage: simulator_pc [--time-factor N] [--track FILE] [--route FILE] [--autopilot]";
    text += takes_user_data ? " [--user-data]\n                    [DIR]\n" : " [DIR]\n";
    text +=
        "       simulator_pc --help | --version\n"
        "\n"
        "Flies the simulator in a window. DIR is the data folder: the data files are read and\n"
        "logbook.txt appended there (default: the current folder).\n"
        "\n"
        "Options (--name=value is the same as --name value):\n"
        "  --time-factor N  let time pass N times as fast: 1, 2, 4, 8, 16, 32 or 64 (default 1)\n"
        "  --track FILE     keep the flown track, one fix a tick: FILE.igc or FILE.gpx\n"
        "  --route FILE     load the route file at the start, as the Route button does\n"
        "  --autopilot      engage the autopilot at the start\n";
    if (takes_user_data) {
        text +=
            "  --user-data      fly in your own data folder, $XDG_DATA_HOME/simulator_pc (by default\n"
            "                   ~/.local/share/simulator_pc), filled with the demo data the first time\n";
    }
    text +=
        "  -h, --help       this text\n"
        "  --version        the program's version\n"
        "\n"
        "The paths of --track and --route are relative to the folder the program starts in.\n"
        "\n"
        "Exit status:\n"
        "  0  after a close request or the automatic quit\n"
        "  1  after the hidden OK command\n"
        "  2  a bad option, a data folder that cannot be made or entered, a track that cannot be\n"
        "     written, or (on Linux) no display to show the window on\n"
        "  3  logbook entries could not be written (they are shown in a box, and printed on\n"
        "     standard error, to be copied into the logbook by hand)\n";
    return text;
}

std::string desktop_version_text() { return std::string(desktop_program_name) + " " + SIMPC_VERSION + "\n"; }

bool start_desktop_run(const DesktopOptions& options, const std::string& data_folder, std::string& error) {
    // The files given are where the user meant them from the folder the program started in.
    std::optional<std::string> track = options.track;
    route_answer = options.route;
    if (!place_from_working_folder(track, error) || !place_from_working_folder(route_answer, error)) return false;
    std::error_code failed;
    if (!data_folder.empty()) {
        fs::current_path(data_folder, failed);
        if (failed) {
            error = "cannot use the data folder " + data_folder + ": " + failed.message();
            return false;
        }
    }
    time_control = TimeControl{};
    time_control.factor = options.time_factor;
    if (!track) return true;
    std::string removed_stale;
    const bool started = start_track(*track, removed_stale, error);
    if (!removed_stale.empty()) tell_on_standard_error("removed " + removed_stale + ", left by an earlier run");
    return started;
}

std::optional<std::string> take_route_answer() { return std::exchange(route_answer, std::nullopt); }

void send_start_commands(platform::Window* window, const DesktopOptions& options) {
    if (options.route) platform::send_command(window, control::route);
    if (options.autopilot) platform::send_command(window, control::autopilot);
}

FinishedTrack finish_desktop_run() {
    FinishedTrack finished;
    const std::string given_path = track_log.path;
    std::string placed_path;
    if (!finish_track(EarlierTrack::kept, placed_path, finished.error)) return finished;
    if (placed_path != given_path) {
        finished.given_path = given_path;
        finished.placed_path = placed_path;
    }
    return finished;
}
