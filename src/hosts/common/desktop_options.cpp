/*
 * Turns the desktop program's command line into a DesktopOptions, describes the options for the
 * help text, and carries them out at the start of a run. The parser and the help take their
 * options from one table, filtered in the same way. Parsing comes first, then start_desktop_run,
 * which rewrites the given paths, changes the working folder and sets up shared state such as
 * time_control and title_parts, and last send_start_commands, which needs a window. The start is a
 * chain of steps: one that fails closes what the earlier ones opened and ends the run with a
 * reason.
 */
#include "hosts/common/desktop_options.h"

#include <cstdio>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "app/airspace_report.h"
#include "app/commands.h"
#include "app/track_file.h"
#include "hosts/common/end_of_run.h"
#include "hosts/common/keys.h"
#include "hosts/common/position_outputs.h"
#include "hosts/common/time_control.h"
#include "hosts/common/window_title.h"

namespace fs = std::filesystem;

namespace {

using options::Again;

// The ids that tie a table row to its case in the parser: each goes into the table below and comes
// back as item.option->id, cast to this type. A new option needs a name here, a row and a case,
// and one about positions also a line in position_option_of.
enum DesktopOption {
    time_factor, track, route, autopilot, nmea, xgps, replay, follow, airspace, logbook, user_data, help, version
};

constexpr options::Option desktop_options[] = {
    {time_factor, "--time-factor", "", "N", Again::replaces,
     "let time pass N times as fast: 1, 2, 4, 8, 16, 32 or 64 (default 1)"},
    {track, "--track", "", "FILE", Again::replaces, "keep the flown track, one fix a tick: FILE.igc or FILE.gpx"},
    {route, "--route", "", "FILE", Again::replaces, "load the route file at the start, as the Route button does"},
    {autopilot, "--autopilot", "", "", Again::replaces, "engage the autopilot at the start"},
    {nmea, "--nmea", "", "TARGET", Again::adds,
     "send the flight as NMEA 0183 sentences, a fix a simulated second, to\n"
     "tcp:PORT, tcp:ADDRESS:PORT, udp:HOST:PORT, serial:DEVICE[:BAUD],\n"
     "pty[:LINK] (Linux) or file:PATH"},
    {xgps, "--xgps", "", "HOST[:PORT]", Again::adds,
     "send the flight as XGPS datagrams, a fix a simulated second, to HOST\n(port 49002 unless given)"},
    replay_option(replay),
    follow_option(follow),
    airspace_report_option(airspace),
    logbook_option(logbook),
    {user_data, "--user-data", "", "", Again::replaces,
     "fly in your own data folder, $XDG_DATA_HOME/simulator_pc (by default\n"
     "~/.local/share/simulator_pc), filled with the demo data the first time"},
    help_option(help),
    version_option(version),
};

// Meant for the four position ids only: the default stands for logbook, so any other id passed in
// would be taken as --logbook without a word.
PositionOption position_option_of(DesktopOption option) {
    switch (option) {
        case replay: return PositionOption::replay;
        case follow: return PositionOption::follow;
        case airspace: return PositionOption::report;
        default: return PositionOption::logbook;
    }
}

// The program's options: --user-data only where the program has a user's data folder.
std::vector<options::Option> options_of_program(bool takes_user_data) {
    // A row left out here is missing from the parser's table and from the help alike, so
    // --user-data is never described where it is not accepted.
    std::vector<options::Option> table;
    for (const options::Option& option : desktop_options) {
        if (option.id != user_data || takes_user_data) table.push_back(option);
    }
    return table;
}

}  // namespace

bool parse_desktop_command_line(const std::vector<std::string>& words, bool takes_user_data,
                                DesktopOptions& options, ProgramRequest& request, std::string& error) {
    request = ProgramRequest::run;
    const std::vector<options::Option> table = options_of_program(takes_user_data);
    options::Reading reading = options::start_reading(words, table);
    options::Item item;
    for (options::Step step; (step = options::read_next(reading, item, error)) != options::Step::end;) {
        if (step == options::Step::refused) return false;
        // An item without an option is a plain word, taken as the data folder. Only one fits:
        // "simulator_pc a b" keeps a and is refused at b, with a named in the message.
        if (item.option == nullptr) {
            if (options.dir) {
                error = "unexpected argument '" + item.operand + "': the data folder is " + *options.dir;
                return false;
            }
            options.dir = item.operand;
            continue;
        }
        // Options such as --autopilot carry no value, and front() on an empty list is undefined,
        // so they get an empty text that their cases do not use.
        const std::string value = item.values.empty() ? std::string() : item.values.front();
        switch (static_cast<DesktopOption>(item.option->id)) {
            case time_factor:
                if (!read_time_factor(value, options.time_factor, error)) return false;
                break;
            case track: options.track = value; break;
            case route: options.route = value; break;
            case autopilot: options.autopilot = true; break;
            case nmea:
            case xgps:
                // The option's name goes along because this one call serves both --nmea and
                // --xgps, and the value alone does not say which was given.
                if (!read_output_target(item.option->name, value, options.position_outputs, error)) return false;
                break;
            case replay:
            case follow:
            case airspace:
            case logbook:
                if (!take_position_option(position_option_of(static_cast<DesktopOption>(item.option->id)), value,
                                          options.positions, error)) {
                    return false;
                }
                break;
            case user_data: options.user_data = true; break;
            // Returns at once, so later words are not read and the checks after the loop do not
            // run: "--autopilot --replay f --help" shows the help, though the first two alone
            // would be refused. A bad word before --help is still refused first.
            case help: request = ProgramRequest::help; return true;
            case version: request = ProgramRequest::version; return true;
        }
    }
    // Checks that look at several options wait until the whole line is read, since options may
    // come in any order.
    if (!check_track_name(options.track, error) ||
        !check_position_options(options.positions, options.time_factor, error)) {
        return false;
    }
    // Null when neither is given, so the pointer serves both as the condition and as the name
    // shown in the message.
    const char* flown_from_outside = options.positions.replay ? "--replay" : options.positions.follow ? "--follow" : nullptr;
    if (options.autopilot && flown_from_outside) {
        error = std::string("--autopilot cannot be given with ") + flown_from_outside +
                ": the positions come from outside until a command takes over";
        return false;
    }
    if (options.user_data && options.dir) {
        error = "--user-data and a data folder (" + *options.dir + ") cannot both be given";
        return false;
    }
    return true;
}

std::string desktop_usage_text(bool takes_user_data) {
    const std::vector<options::Option> table = options_of_program(takes_user_data);
    constexpr std::string_view usage = "usage: simulator_pc ";
    // The two options that have a usage line of their own below.
    constexpr int texts[] = {help, version};
    return std::string(usage) + options::synopsis(table, texts, "[DIR]", usage.size(), 100) +
           "\n"
           "       simulator_pc --help | --version\n"
           "\n"
           "Flies the simulator in a window. DIR is the data folder: the data files are read and\n"
           "logbook.txt appended there (default: the current folder).\n"
           "\n"
           "Options (--name=value is the same as --name value):\n" +
           options::option_lines(table) +
           "\n"
           "The paths of --track, --route, --replay, --airspace-report, --logbook and the files and\n"
           "links of --nmea are relative to the folder the program starts in.\n"
           "\n"
           "Keys:\n" +
           key_help_lines() +
           "\n"
           "Exit status:\n"
           "  0  after a close request or the automatic quit\n"
           "  1  after the hidden OK command\n"
           "  2  a bad option, a data folder that cannot be made or entered, a track or an airspace\n"
           "     report that cannot be written, a target of --nmea or --xgps or a receiver of --follow\n"
           "     that cannot be opened, a recorded flight that gives nothing to fly, a stream file that\n"
           "     could not be written in full, or (on Linux) no display to show the window on\n"
           "  3  logbook entries could not be written (they are shown in a box, and printed on\n"
           "     standard error, to be copied into the logbook by hand)\n";
}

std::string desktop_version_text() { return std::string(desktop_program_name) + " " + SIMPC_VERSION + "\n"; }

// Changes options as it goes: the paths in it are rewritten in place. Once the data folder has
// been entered, a later failure does not change the working folder back.
bool start_desktop_run(DesktopOptions& options, const std::string& data_folder, std::string& error,
                       std::string* error_caption) {
    // Set before the first step that can fail, so every failure has a caption; only a failed
    // replay replaces it below.
    if (error_caption != nullptr) *error_caption = desktop_program_name;
    // The files given are where the user meant them from the folder the program started in.
    if (!place_from_working_folder(options.track, error) || !place_from_working_folder(options.route, error) ||
        !place_output_paths(options.position_outputs, error)) {
        return false;
    }
    std::vector<std::string> problems;
    links::Told told;
    bool replay_failed = false;
    const bool positions_started = start_position_input(options.positions, problems, told, replay_failed, error);
    // Both lists are printed before the result is looked at, so the lines about a recorded flight
    // also appear when it cannot be flown.
    for (const std::string& line : problems) std::fprintf(stderr, "%s\n", line.c_str());
    for (const std::string& line : told) std::fprintf(stderr, "%s\n", line.c_str());
    if (!positions_started) {
        if (replay_failed && error_caption != nullptr) *error_caption = replay_error_caption;
        return false;
    }
    std::error_code failed;
    // An empty name means staying in the current folder. The error_code form reports a failure
    // here instead of throwing past the closing of the receiver.
    if (!data_folder.empty()) {
        fs::current_path(data_folder, failed);
        if (failed) {
            error = "cannot use the data folder " + data_folder + ": " + failed.message();
            close_followed_receiver();
            return false;
        }
    }
    time_control = TimeControl{};
    // Set after the reset above, which would otherwise put the factor back to its default.
    time_control.factor = options.time_factor;
    title_parts = TitleParts{};
    choose_logbook(options.positions);
    if (!open_position_outputs(options.position_outputs, links::FileWriting::each_fix, error)) {
        // This failure closes the receiver alone; abandon, below, is for failures once the outputs
        // are open.
        close_followed_receiver();
        return false;
    }
    feed_desktop_outputs();  // what they told: where a server listens, a pseudo-terminal's device
    std::string removed_stale;
    // Captures by reference, so each call tells what the start just before it put into
    // removed_stale. It runs before the result is checked, because a file may have been removed
    // even though the start then failed.
    const auto tell_removed = [&removed_stale] {
        if (!removed_stale.empty()) tell_on_standard_error("removed " + removed_stale + ", left by an earlier run");
    };
    // Undoes the steps so far for a failed report and a failed track alike, and is called whether
    // or not a receiver or a report was asked for.
    const auto abandon = [] {
        close_position_outputs();
        close_followed_receiver();
        abandon_airspace_report();
    };
    if (options.positions.airspace_report) {
        const bool started = start_airspace_report(*options.positions.airspace_report, removed_stale, error);
        tell_removed();
        if (!started) {
            abandon();
            return false;
        }
    }
    // The track is the last step that can fail, so nothing after it ever has to undo a started
    // track.
    if (!options.track) return true;
    const bool started = start_track(*options.track, removed_stale, error);
    tell_removed();
    if (!started) abandon();
    return started;
}

// The route is loaded directly and needs no window, while the autopilot goes through the window as
// a command. The route comes first, so loading has been tried before the autopilot is engaged.
void send_start_commands(platform::Window* window, const DesktopOptions& options) {
    if (options.route) load_route_from(*options.route);
    if (options.autopilot) platform::send_command(window, control::autopilot);
}
