// What every program's command line says of the positions, and what the hosts do with it alike: a
// recorded flight read before the first tick (--replay), a live receiver opened then and read
// before each tick (--follow), the airspace report (--airspace-report) and the logbook's place
// (--logbook); and what the title tells of the source.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "hosts/common/link_targets.h"
#include "hosts/common/links.h"
#include "hosts/common/time_control.h"
#include "options/option_reader.h"

struct PositionOptions {
    std::optional<std::string> replay;            // the recorded flight, as given
    std::optional<links::FollowSource> follow;
    std::optional<std::string> airspace_report;   // a file, or "-" for standard output
    std::optional<std::string> logbook;           // a file, or "none"
};

// --logbook none: the take-offs and landings are written nowhere.
constexpr std::string_view no_logbook = "none";

// The options' rows, each with the id the program gives it.
constexpr options::Option replay_option(int id) {
    return {id, "--replay", "", "FILE", options::Again::replaces,
            "fly the recorded flight of FILE (IGC, GPX or an NMEA 0183 log)\nin place of simul.txt"};
}
constexpr options::Option follow_option(int id) {
    return {id, "--follow", "", "SOURCE", options::Again::replaces,
            "follow a live receiver: gpsd, gpsd:HOST:PORT, tcp:HOST:PORT,\nudp:PORT, udp:ADDRESS:PORT or "
            "serial:DEVICE[:BAUD]"};
}
constexpr options::Option airspace_report_option(int id) {
    return {id, "--airspace-report", "", "FILE", options::Again::replaces,
            "every zone entered and left, as comma-separated values\n(- for standard output)"};
}
constexpr options::Option logbook_option(int id) {
    return {id, "--logbook", "", "FILE", options::Again::replaces,
            "the take-offs and landings in FILE instead of logbook.txt;\nnone writes them nowhere"};
}

enum class PositionOption { replay, follow, report, logbook };

// The value of one of them. False with the message for a value it does not take.
bool take_position_option(PositionOption option, const std::string& value, PositionOptions& positions,
                          std::string& error);

// What the options ask together: a replay and a followed receiver are not both flown, and a
// receiver is followed at the time factor 1, as it flies.
bool check_position_options(const PositionOptions& positions, int32_t time_factor, std::string& error);

// Before the program enters its data folder: the files given are placed from the folder it starts
// in, then the recorded flight is read (the problems of its file, at most 20 and a count, added to
// problems) and the receiver opened (what the links tell added to told). False with the one
// message when the flight gives nothing to fly (replay_failed then), or the receiver cannot be
// opened.
bool start_position_input(PositionOptions& positions, std::vector<std::string>& problems, links::Told& told,
                          bool& replay_failed, std::string& error);

// Where the logbook's entries go, as the options say: before the program entry.
void choose_logbook(const PositionOptions& positions);

// Before each tick: what the receiver has sent since the last tick, handed to the core. Once the
// pilot has taken over, the receiver is closed.
void read_followed_receiver(links::Told& told);

// The receiver closed, at the end of the run.
void close_followed_receiver();

// What the title tells of the position source, and the headless program on standard error.
std::string position_source_part();
// The title's part of it (title_parts.position_source) brought up to date after a message of the
// dialog: true when it changed, for the host to show the title again.
bool update_position_source_title();

// While a receiver is followed the time runs as it is flown: faster and slower do nothing.
bool takes_time_step(TimeStep step);
