// What the readers of recorded flights share: the fixes in the order of time, the flight's day,
// the altitude carried over where a fix has none, the longitude kept continuous, and the problems
// told with their line.
#pragma once

#include <optional>
#include <string_view>

#include "positions/dates.h"
#include "positions/recorded_fixes.h"

namespace positions {

// A moment counted from day 0's midnight in whole seconds, with its fraction: two moments compare
// exactly.
struct Moment {
    int64_t whole_s = 0;
    double fraction = 0;
};

Moment moment_of(int64_t day, const TimeOfDay& time);

struct FlightBuilder {
    std::string_view shown_name;
    RecordedFlight flight;
    int64_t problem_count = 0;
    Moment last_moment;           // of the last fix taken
    double last_read_longitude = 0;
    int64_t longitude_turns = 0;  // whole turns added to keep the longitude continuous
};

FlightBuilder flight_builder(std::string_view shown_name, FlightFileFormat format);

// A problem of a line: told while fewer than most_told_problems have been, counted always.
void tell_problem(FlightBuilder& builder, int64_t line, std::string_view text);

// A fix read from a line. A fix that does not move the time forward is skipped, and one earlier
// than the last is told; one without an altitude keeps the last fix's (0 before any).
void add_fix(FlightBuilder& builder, int64_t line, const Moment& moment, double latitude, double longitude,
             std::optional<double> altitude_ft);

// The moment of the last fix taken; nothing before the first.
std::optional<Moment> last_fix_moment(const FlightBuilder& builder);

// Ends the reading: the count of the problems not told, and the one message when the flight gives
// nothing to fly.
RecordedFlight finished_flight(FlightBuilder& builder, std::string_view what_was_read);

// The readers, each of one format.
RecordedFlight read_igc(std::string_view content, std::string_view shown_name);
RecordedFlight read_gpx(std::string_view content, std::string_view shown_name);
RecordedFlight read_nmea_log(std::string_view content, std::string_view shown_name);

// The lines of a text one by one, without their line end (LF, CR LF); the line number from 1.
struct LineWalk {
    std::string_view text;
    size_t position = 0;
    int64_t number = 0;
};
bool next_line(LineWalk& walk, std::string_view& line);

}  // namespace positions
