// A live NMEA 0183 stream read once a tick: of everything that has arrived since the last tick only
// the newest bytes are read, whole lines of sentences whose checksum is right, and the newest fix is
// given: its position from RMC (status A), its altitude from the GGA of the same time.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "positions/dates.h"
#include "positions/nmea_reading.h"

namespace positions {

// Of what arrived in one tick, only this many of the newest bytes are read: a receiver sends a few
// hundred a second, and a source that floods the link costs no more than this.
constexpr size_t newest_stream_bytes = 8 * 1024;

// What the reading of a stream keeps from one tick to the next; the caller keeps one for each stream.
struct NmeaStreamReading {
    std::string incomplete_line;                    // the last line so far, without its line end
    bool passing_long_line = false;                 // the rest of a line too long to be a sentence
    std::optional<nmea::GgaAltitude> last_altitude; // the newest GGA, for an RMC of its time
};

struct LiveFix {
    double latitude = 0;
    double longitude = 0;                   // within the date line, as the receiver gives it
    std::optional<double> altitude_ft;      // above sea level, when a GGA of the fix's time gave it
    TimeOfDay time;                         // the fix's time of day
    std::optional<int64_t> day;             // the fix's date (positions/dates.h), when it gives one
};

// Reads what arrived since the last call; the newest fix among it, nothing when it holds none.
std::optional<LiveFix> read_nmea_stream(NmeaStreamReading& reading, std::string_view arrived);

}  // namespace positions
