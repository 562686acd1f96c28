#include "hosts/headless/options.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "app/track_file.h"
#include "hosts/common/command_line.h"

namespace {

// A whole number of at least the smallest value, within 32 bits.
bool parse_count(const std::string& text, int32_t smallest, int32_t& value) {
    char* end = nullptr;
    const long long parsed = std::strtoll(text.c_str(), &end, 10);
    if (end == text.c_str() || *end != '\0' || parsed < smallest || parsed > INT32_MAX) return false;
    value = static_cast<int32_t>(parsed);
    return true;
}

// An option with a value: a path or a count.
struct ValueOption {
    std::string_view name;
    std::optional<std::string> HeadlessOptions::*path;  // null for a count
    std::optional<int32_t> HeadlessOptions::*count;     // null for a path
    int32_t smallest_count;
};

constexpr ValueOption value_options[] = {
    {"--dir", &HeadlessOptions::dir, nullptr, 0},
    {"--ticks", nullptr, &HeadlessOptions::ticks, 0},
    {"--events", &HeadlessOptions::events, nullptr, 0},
    {"--png", &HeadlessOptions::png, nullptr, 0},
    {"--frames", &HeadlessOptions::frames, nullptr, 0},
    {"--trace", &HeadlessOptions::trace, nullptr, 0},
    {"--state", &HeadlessOptions::state, nullptr, 0},
    {"--dump-tables", &HeadlessOptions::dump_tables, nullptr, 0},
    {"--track", &HeadlessOptions::track, nullptr, 0},
    {"--animation", &HeadlessOptions::animation, nullptr, 0},
    {"--animation-every", nullptr, &HeadlessOptions::animation_every, 1},
};

std::optional<CommandLineRequest> text_request(std::string_view name) {
    if (name == "--help" || name == "-h") return CommandLineRequest::help;
    if (name == "--version") return CommandLineRequest::version;
    return std::nullopt;
}

}  // namespace

bool parse_command_line(const std::vector<std::string>& words, HeadlessOptions& options,
                        CommandLineRequest& request, std::string& error) {
    request = CommandLineRequest::run;
    for (size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        if (word.empty() || word[0] != '-') {
            error = "unexpected argument '" + word + "'";
            return false;
        }
        const OptionWord option_word = split_option_word(word);
        const std::string& name = option_word.name;
        if (const std::optional<CommandLineRequest> text = text_request(name)) {
            if (!refuse_option_value(option_word, error)) return false;
            request = *text;
            return true;
        }
        const ValueOption* option = find_option(value_options, name);
        if (option == nullptr) {
            error = "unknown option " + name;
            return false;
        }
        std::string value;
        if (!take_option_value(option_word, words, i, value, error)) return false;
        if (option->path != nullptr) {
            options.*option->path = value;
        } else if (!parse_count(value, option->smallest_count, (options.*option->count).emplace())) {
            error = name + " needs a whole number of " + std::to_string(option->smallest_count) + " or more, not '" +
                    value + "'";
            return false;
        }
    }
    if (options.track && !track_format_for(*options.track)) {
        error = "--track needs a file named .igc or .gpx, not '" + *options.track + "'";
        return false;
    }
    if (options.animation_every && !options.animation) {
        error = "--animation-every needs --animation";
        return false;
    }
    return true;
}

const char* usage_text() {
    return "usage: simulator_pc_headless [--dir DIR] [--ticks N] [--events FILE] [--png FILE] [--frames DIR]\n"
           "                             [--trace FILE] [--state FILE] [--dump-tables FILE] [--track FILE]\n"
           "                             [--animation FILE [--animation-every N]]\n"
           "       simulator_pc_headless --help | --version\n"
           "\n"
           "Flies the simulator without a window, on a virtual clock.\n"
           "\n"
           "Options (--name=value is the same as --name value):\n"
           "  --dir DIR           the working folder: the data files are read and logbook.txt\n"
           "                      appended there (default: the current folder)\n"
           "  --ticks N           stop after N ticks (default: fly until the program ends by itself)\n"
           "  --events FILE       scripted button presses, one a line: TICK COMMAND [ARGUMENT]\n"
           "  --png FILE          a picture of the map as it stands at the end\n"
           "  --frames DIR        a picture after every tick: DIR/tick-0001.png, ...\n"
           "  --trace FILE        every drawing operation, one a line\n"
           "  --state FILE        one JSON object a line after every tick\n"
           "  --dump-tables FILE  one JSON document at the end: the initial state, waypoints, zones\n"
           "                      and route as read\n"
           "  --track FILE        the flown track, one fix a tick, as IGC (FILE.igc) or GPX (FILE.gpx)\n"
           "  --animation FILE    an animated GIF of the flight, 100 times as fast: the pictures of\n"
           "                      tick 1 and of every Nth tick after it\n"
           "  --animation-every N\n"
           "                      N for --animation (default: 2, a frame every 80 ms)\n"
           "  -h, --help          this text\n"
           "  --version           the program's version\n"
           "\n"
           "Output paths are relative to the folder the program starts in; the routes of the events,\n"
           "like the data files, relative to --dir.\n"
           "\n"
           "Event commands, delivered after tick TICK - 1 and before tick TICK:\n"
           "  zoom-out, zoom-in, left, right   the buttons\n"
           "  speed-up, speed-down             ground speed + or - 10 kt (not below 0)\n"
           "  climb, descend                   altitude + or - 100 ft (not below 0)\n"
           "  autopilot                        the autopilot on or off: it steers toward the next\n"
           "                                   waypoint of the route with the turn commands\n"
           "  route PATH                       the Route button; the file dialog answers PATH\n"
           "  route-cancel                     the Route button; the file dialog is cancelled\n"
           "  ok                               the hidden OK command\n"
           "  close                            a close request\n"
           "  resize W H                       the client area becomes W x H pixels\n"
           "\n"
           "Exit status:\n"
           "  0  after a close request, the automatic quit or the end of --ticks\n"
           "  1  after the ok command\n"
           "  2  a bad option or events file, or an output that cannot be written\n"
           "  3  logbook entries could not be written (they are printed on standard error)\n";
}

std::string version_text() { return std::string(headless_program_name) + " " + SIMPC_VERSION + "\n"; }
