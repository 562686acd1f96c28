// A recorded flight as its readers leave it: its fixes in the order of time, timed from the
// midnight of the flight's own day, its day, and the problems its file was told with.
#pragma once

#include <cstdint>
#include <string>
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

// The clock at which a replay of the flight starts: the whole seconds of its first fix.
int64_t replay_start_clock(const RecordedFlight& flight);

}  // namespace positions
