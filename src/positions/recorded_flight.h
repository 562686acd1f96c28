// Recorded flights read for a replay: an IGC file, a GPX file or an NMEA 0183 log, told apart by
// its content, becomes a list of fixes timed from the midnight of the flight's own day, and the
// position at any clock of the flight is interpolated between the two fixes around it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace positions {

enum class FlightFileFormat { igc, gpx, nmea };

// The largest file a replay reads: a day of fixes a second is a few megabytes.
constexpr uint64_t largest_flight_file_bytes = uint64_t{64} << 20;
// Problems beyond this many are counted, not told one by one.
constexpr size_t most_told_problems = 20;
// The simulator's tick, in seconds of the flight: a flight gives a replay only when it lasts into
// its first tick.
constexpr int64_t replay_tick_s = 4;

struct RecordedFix {
    double time_s = 0;       // from the midnight that begins the flight's day, with its fraction
    double latitude = 0;     // degrees
    double longitude = 0;    // degrees, continuous: a flight across the date line goes on beyond it
    double altitude_ft = 0;
};

struct RecordedFlight {
    FlightFileFormat format = FlightFileFormat::igc;
    int64_t day = 0;                    // the date of the first fix (positions/dates.h)
    std::vector<RecordedFix> fixes;     // each later than the one before
    std::vector<std::string> problems;  // FILE:LINE: ..., at most most_told_problems, then a count
    std::string nothing_to_fly;         // the one message when the file gives no replay; empty otherwise
};

// The format a file's content is written in: GPX when it begins with <, an NMEA log when one of its
// first lines begins with $, IGC otherwise.
FlightFileFormat flight_file_format(std::string_view content);

// The fixes of the content, read as that format; the file is named in the problems as shown_name.
RecordedFlight read_recorded_flight(std::string_view content, std::string_view shown_name, FlightFileFormat format);

// Reads the file at path (a plain file of at most largest_flight_file_bytes) in the format of its
// content. Nothing, with the one message in error, when it cannot be read.
std::optional<RecordedFlight> read_recorded_flight_file(const std::string& path, std::string_view shown_name,
                                                        std::string& error);

// The clock at which a replay of the flight starts: the whole seconds of its first fix.
int64_t replay_start_clock(const RecordedFlight& flight);

struct RecordedPosition {
    double latitude = 0;
    double longitude = 0;
    double altitude_ft = 0;
};

// The position at a clock of the flight's day (seconds from its midnight): the fix at that time, or
// the linear interpolation between the two fixes around it; the first fix before the flight, the last
// one after it. The flight must hold a fix.
RecordedPosition recorded_position_at(const RecordedFlight& flight, double clock_s);

}  // namespace positions
