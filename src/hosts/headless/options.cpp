/*
 * Turns the words of the command line into a HeadlessOptions and makes the help and version texts.
 * One table, headless_options, serves both: the reader matches the words against it and usage_text
 * prints its rows. parse_command_line takes the items one by one and sorts each by its id into a
 * path, an output target, a position option or a number. Rules that join several options are
 * checked only after the last word, since options may come in any order.
 */
#include "hosts/headless/options.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "hosts/common/position_outputs.h"
#include "hosts/headless/events.h"

namespace {

using options::Again;

// A whole number of at least the smallest value, within 32 bits.
bool parse_count(const std::string& text, int32_t smallest, int32_t& value) {
    // strtoll stops at the first character that is no digit, so "12x" is refused by what is left
    // and "" by end not having moved. A number too long for long long comes back as its largest or
    // smallest value, which the range check refuses without a look at errno. The value is left
    // alone on failure.
    char* end = nullptr;
    const long long parsed = std::strtoll(text.c_str(), &end, 10);
    if (end == text.c_str() || *end != '\0' || parsed < smallest || parsed > INT32_MAX) return false;
    value = static_cast<int32_t>(parsed);
    return true;
}

// Unscoped, so that the names convert to plain int ids here and in usage_text; parse_command_line
// casts an item's id back.
enum HeadlessOption {
    dir, ticks, events, png, frames, trace, state, dump_tables, track, animation, animation_every, time_factor, nmea,
    xgps, scale, replay, follow, airspace, logbook, help, version
};

// A new row needs its own case in parse_command_line or in one of the two functions below: an id
// that nothing there claims ends in the count branch and is stored as animation_every. The --nmea
// and --xgps rows add, as their targets collect in one vector.
constexpr options::Option headless_options[] = {
    {dir, "--dir", "", "DIR", Again::replaces,
     "the working folder: the data files are read and logbook.txt\nappended there (default: the current folder)"},
    {ticks, "--ticks", "", "N", Again::replaces, "stop after N ticks (default: fly until the program ends by itself)"},
    {events, "--events", "", "FILE", Again::replaces, "scripted button presses, one a line: TICK COMMAND [ARGUMENT]"},
    {png, "--png", "", "FILE", Again::replaces, "a picture of the map as it stands at the end"},
    {frames, "--frames", "", "DIR", Again::replaces, "a picture after every tick: DIR/tick-0001.png, ..."},
    {trace, "--trace", "", "FILE", Again::replaces, "every drawing operation, one a line"},
    {state, "--state", "", "FILE", Again::replaces, "one JSON object a line after every tick"},
    {dump_tables, "--dump-tables", "", "FILE", Again::replaces,
     "one JSON document at the end: the initial state, waypoints, zones\nand route as read"},
    {track, "--track", "", "FILE", Again::replaces, "the flown track, one fix a tick, as IGC (FILE.igc) or GPX (FILE.gpx)"},
    {animation, "--animation", "", "FILE", Again::replaces,
     "an animated GIF of the flight, 100 times as fast: the pictures of\ntick 1 and of every Nth tick after it"},
    {animation_every, "--animation-every", "", "N", Again::replaces,
     "N for --animation (default: 2, a frame every 80 ms)"},
    {time_factor, "--time-factor", "", "N", Again::replaces,
     "fly in real time, N times as fast: a tick every 4 s / N, for N of\n1, 2, 4, 8, 16, 32 or 64"},
    {nmea, "--nmea", "", "TARGET", Again::adds,
     "send the flight as NMEA 0183 sentences, a fix a simulated second, to\n"
     "file:PATH, or with --time-factor to tcp:PORT, tcp:ADDRESS:PORT,\n"
     "udp:HOST:PORT, serial:DEVICE[:BAUD] or pty[:LINK] (Linux)"},
    {xgps, "--xgps", "", "HOST[:PORT]", Again::adds,
     "with --time-factor: send the flight as XGPS datagrams, a fix a\nsimulated second, to HOST (port 49002 unless given)"},
    {scale, "--scale", "", "N", Again::replaces,
     "the pictures of --png, --frames and --animation N times as large, each\npixel a square of N x N, "
     "as the window shows them: 1 to 8 (default 1)"},
    replay_option(replay),
    follow_option(follow),
    airspace_report_option(airspace),
    logbook_option(logbook),
    help_option(help),
    version_option(version),
};

// The member that holds the option's path, or a null member pointer, which tests false, for an
// option that is no plain path.
std::optional<std::string> HeadlessOptions::* path_of(HeadlessOption option) {
    switch (option) {
        case dir: return &HeadlessOptions::dir;
        case events: return &HeadlessOptions::events;
        case png: return &HeadlessOptions::png;
        case frames: return &HeadlessOptions::frames;
        case trace: return &HeadlessOptions::trace;
        case state: return &HeadlessOptions::state;
        case dump_tables: return &HeadlessOptions::dump_tables;
        case track: return &HeadlessOptions::track;
        case animation: return &HeadlessOptions::animation;
        default: return nullptr;
    }
}

// Keeps this program's ids apart from those of the shared position options; nullopt sends the
// caller on to the counts.
std::optional<PositionOption> position_option_of(HeadlessOption option) {
    switch (option) {
        case replay: return PositionOption::replay;
        case follow: return PositionOption::follow;
        case airspace: return PositionOption::report;
        case logbook: return PositionOption::logbook;
        default: return std::nullopt;
    }
}

// The smallest value of an option that is a count.
int32_t smallest_count(HeadlessOption option) { return option == animation_every ? 1 : 0; }

}  // namespace

bool parse_command_line(const std::vector<std::string>& words, HeadlessOptions& options,
                        ProgramRequest& request, std::string& error) {
    // Set before the first word is read, so a refused command line leaves it at run: the result
    // has to be looked at first.
    request = ProgramRequest::run;
    options::Reading reading = options::start_reading(words, headless_options);
    options::Item item;
    for (options::Step step; (step = options::read_next(reading, item, error)) != options::Step::end;) {
        if (step == options::Step::refused) return false;
        if (item.option == nullptr) {
            error = "unexpected argument '" + item.operand + "'";
            return false;
        }
        const auto option = static_cast<HeadlessOption>(item.option->id);
        // Ends the reading at once: later words are not looked at and the checks below the loop
        // are skipped, so "--animation-every 3 --help" gives the help. A bad word before it is
        // still refused.
        if (option == help || option == version) {
            request = option == help ? ProgramRequest::help : ProgramRequest::version;
            return true;
        }
        // Needs an item with at least one value, which is why the two options without one have
        // returned above.
        const std::string& value = item.values.front();
        if (const auto path = path_of(option)) {
            options.*path = value;
            continue;
        }
        if (option == nmea || option == xgps) {
            if (!read_output_target(item.option->name, value, options.position_outputs, error)) return false;
            continue;
        }
        if (option == time_factor) {
            if (!read_time_factor(value, options.time_factor.emplace(), error)) return false;
            continue;
        }
        if (option == scale) {
            // The upper limit is compared only once parse_count has filled the factor: 0 is
            // refused by the parse, 9 by the limit of 8.
            int32_t& factor = options.scale.emplace();
            if (!parse_count(value, 1, factor) || factor > largest_picture_scale) {
                error = "--scale is a whole number from 1 to " + std::to_string(largest_picture_scale) + ", not '" +
                        value + "'";
                return false;
            }
            continue;
        }
        if (const std::optional<PositionOption> position = position_option_of(option)) {
            if (!take_position_option(*position, value, options.positions, error)) return false;
            continue;
        }
        // Only the two counts are left here. "--ticks 0" is taken, "--animation-every 0" is not.
        std::optional<int32_t>& count = option == ticks ? options.ticks : options.animation_every;
        if (!parse_count(value, smallest_count(option), count.emplace())) {
            error = std::string(item.option->name) + " needs a whole number of " +
                    std::to_string(smallest_count(option)) + " or more, not '" + value + "'";
            return false;
        }
    }
    // Without --time-factor the position options are checked as for a factor of 1.
    if (!check_track_name(options.track, error) ||
        !check_position_options(options.positions, options.time_factor.value_or(1), error)) {
        return false;
    }
    // A live receiver is followed in real time, as it flies.
    if (options.positions.follow) options.time_factor = 1;
    // The count stays empty unless given, rather than holding its default, so that this can tell
    // the two apart.
    if (options.animation_every && !options.animation) {
        error = "--animation-every needs --animation";
        return false;
    }
    // Comes after --follow has set the factor, so a followed flight may send to a tcp: target
    // without --time-factor.
    for (const links::OutputTarget& target : options.position_outputs) {
        if (needs_real_time(target) && !options.time_factor) {
            error = target.option + " '" + target.written +
                    "' needs --time-factor: other programs read the flight as it is flown, in real time";
            return false;
        }
    }
    return true;
}

// The option and event lines come from their tables, but the --help line and the exit statuses are
// written out here and have to be kept in step by hand.
std::string usage_text() {
    constexpr std::string_view usage = "usage: simulator_pc_headless ";
    constexpr int texts[] = {help, version};
    return std::string(usage) + options::synopsis(headless_options, texts, {}, usage.size(), 100) +
           "\n"
           "       simulator_pc_headless --help | --version\n"
           "\n"
           "Flies the simulator without a window, on a virtual clock.\n"
           "\n"
           "Options (--name=value is the same as --name value):\n" +
           options::option_lines(headless_options) +
           "\n"
           "Output paths (the files and links of --nmea too), --replay and --logbook are relative to\n"
           "the folder the program starts in; the routes of the events, like the data files, relative\n"
           "to --dir.\n"
           "\n"
           "Event commands, delivered after tick TICK - 1 and before tick TICK:\n" +
           event_help_lines() +
           "\n"
           "Exit status:\n"
           "  0  after a close request, the automatic quit, the end of --ticks or of the replay\n"
           "  1  after the ok command\n"
           "  2  a bad option or events file, an output that cannot be written, a recorded flight that\n"
           "     gives nothing to fly, or a receiver that cannot be opened\n"
           "  3  logbook entries could not be written (they are printed on standard error)\n";
}

// Made a std::string first, as + does not join two C strings.
std::string version_text() { return std::string(headless_program_name) + " " + SIMPC_VERSION + "\n"; }
