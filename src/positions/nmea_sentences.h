// The position stream that navigation apps and glide computers read: NMEA 0183 sentences for one
// fix ($GPRMC, $GPGGA, $PGRMZ and, on a route, $GPRMB), and the XGPS datagram of the simulator
// protocol that tablet apps take. Every field has a width it never grows beyond (a sentence holds
// at most 82 characters with its CR LF), and the digits are the same on every system.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace positions {

// The most characters of one sentence, from its $ to its line end.
constexpr size_t longest_nmea_sentence = 82;

// One fix of the stream, as the simulator has it.
struct StreamFix {
    double latitude = 0;         // degrees; beyond a pole it is no position
    double longitude = 0;        // degrees, wound any way round the earth
    double altitude_ft = 0;
    double ground_speed_kt = 0;
    double track_deg = 0;        // true track, any number of turns
    int64_t day = 0;             // the flight's day (positions/dates.h)
    int64_t clock_s = 0;         // seconds from the midnight of that day
};

// The active leg of the route, in the simulator's flat-earth measure; the numbers are the
// caller's, the sentence only writes them.
struct LegSteering {
    std::string_view origin;       // the waypoint the leg comes from
    std::string_view destination;  // the waypoint it goes to
    double destination_latitude = 0;
    double destination_longitude = 0;
    double cross_track_nm = 0;     // off the leg, positive while the aircraft lies right of it
    double range_nm = 0;           // to the destination
    double bearing_deg = 0;        // true bearing to the destination
    double closing_speed_kt = 0;   // toward the destination, negative while moving away from it
    bool arrived = false;
};

// The state's track in degrees, as the readouts turn it: radians × 180 / 3.14159.
double track_degrees(float track_rad);

// Each sentence with its checksum and CR LF, appended to the text.
void append_rmc(std::string& text, const StreamFix& fix);
void append_gga(std::string& text, const StreamFix& fix);
void append_pgrmz(std::string& text, const StreamFix& fix);
void append_rmb(std::string& text, const LegSteering& leg);

// The sentences of one fix in their order: RMC, GGA, PGRMZ, and RMB when a leg is given.
void append_fix_sentences(std::string& text, const StreamFix& fix, const LegSteering* leg);

// XGPSSimulator_PC,LON,LAT,ALT_M,TRACK,GS_MPS without a line end; nothing for a position beyond a
// pole, which the protocol has no way to mark.
std::optional<std::string> xgps_datagram(const StreamFix& fix);

// A waypoint's name as a field: its first 8 bytes, each byte outside ! to ~ and each of the
// characters that NMEA 0183 reserves ($ * , ! \ ^ ~) made _.
std::string nmea_name_field(std::string_view name);

// The exclusive or of the bytes between $ and *, and its two upper-case hexadecimal digits.
unsigned char nmea_checksum_byte(std::string_view between_dollar_and_star);
std::string nmea_checksum(std::string_view between_dollar_and_star);

}  // namespace positions
