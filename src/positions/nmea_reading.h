// Reading NMEA 0183 sentences: a line checked against its checksum and split into its fields, and
// the two sentences a position needs, RMC (position, time and date) and GGA (the altitude above sea
// level), of any talker ($GP, $GN, $GL, ...). Shared by the reader of NMEA logs and the reader of a
// live stream.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "positions/dates.h"

namespace positions::nmea {

// The fields of a sentence, the address (GPRMC) first, without the checksum.
struct Fields {
    static constexpr size_t most = 24;  // further fields are not read
    std::array<std::string_view, most> field{};
    size_t count = 0;
    std::string_view operator[](size_t index) const { return index < count ? field[index] : std::string_view(); }
};

enum class LineReading {
    sentence,         // a sentence whose checksum is right
    not_a_sentence,   // no $ or ! first, no checksum, or not two hexadecimal digits after the *
    broken_checksum,  // a checksum that is not the sentence's
};

// A line without its line end: checked and split.
LineReading read_sentence(std::string_view line, Fields& fields);

// The address names a sentence of that type from any talker: two letters and the type (GPRMC,
// GNRMC), not a proprietary sentence.
bool is_sentence_of_type(std::string_view address, std::string_view type);

struct RmcFix {
    TimeOfDay time;
    std::optional<int64_t> day;  // positions/dates.h; none when the date field is empty
    double latitude = 0;
    double longitude = 0;
};

enum class RmcReading {
    fix,            // status A, with a time, a position and a date that is empty or reads
    no_fix,         // status V: the receiver has no position
    does_not_read,  // a field that does not read
};

RmcReading read_rmc(const Fields& fields, RmcFix& fix);

struct GgaAltitude {
    TimeOfDay time;
    double altitude_ft = 0;  // above sea level
};

enum class GgaReading {
    altitude,       // with a fix, a time and an altitude in metres
    no_altitude,    // no fix (quality 0 or empty), or no altitude: a receiver sends such before a fix
    does_not_read,  // a time or an altitude that does not read
};

GgaReading read_gga(const Fields& fields, GgaAltitude& altitude);

}  // namespace positions::nmea
