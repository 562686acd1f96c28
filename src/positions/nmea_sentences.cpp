#include "positions/nmea_sentences.h"

#include <cmath>

#include "positions/dates.h"
#include "positions/number_text.h"
#include "positions/places.h"
#include "sim/aircraft.h"

namespace positions {

namespace {

// The bounds that keep each field within its width.
constexpr double fastest_kt = 9999.9;
constexpr double farthest_range_nm = 999.9;
constexpr double largest_cross_track_nm = 9.99;
// A closing speed of -9999.9 would make RMB one character longer than a sentence may be.
constexpr double fastest_receding_kt = -999.9;
constexpr double lowest_altitude_m = -99999.9;
constexpr double highest_altitude_m = 999999.9;
constexpr double lowest_altitude_ft = -99999;
constexpr double highest_altitude_ft = 999999;

constexpr int name_field_length = 8;

// The value within its bounds (an infinity at the bound it passes), with that many decimals;
// nothing, an empty field, for a value that is not a number.
void append_bounded(std::string& text, double value, double lowest, double highest, int decimals) {
    if (std::isnan(value)) return;
    append_fixed(text, value < lowest ? lowest : value > highest ? highest : value, decimals);
}

// A ground speed of no direction is 0, never -0.0; not a number stays one.
double ground_speed_kt(const StreamFix& fix) {
    return fix.ground_speed_kt > 0 || std::isnan(fix.ground_speed_kt) ? fix.ground_speed_kt : 0;
}

// A direction within [0, 360) after the rounding to that many decimals: 359.96 is 0.0.
void append_direction(std::string& text, double degrees, int decimals) {
    if (!std::isfinite(degrees)) return;
    double within_turn = std::fmod(degrees, 360);
    if (within_turn < 0) within_turn += 360;
    std::string written;
    append_fixed(written, within_turn, decimals);
    if (written.rfind("360", 0) == 0) written.replace(0, 3, "0");
    text += written;
}

// The digits of a whole number of 0 or more that fits the width, zeros in front, written at `at`:
// the fields of a fixed width are built whole and appended at once, as a stream of thousands of
// fixes asks.
void put_digits(char* at, long long value, int width) {
    for (int i = width - 1; i >= 0; --i) {
        at[i] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
}

// Degrees as ddmm.mmmm (minute_decimals 4) or ddmm.mmm, and the hemisphere: the magnitude is
// rounded once, to the last decimal of the minutes, so that minutes that round to 60 carry into
// the degrees. The angle is within 90 degrees (a latitude) or 180 (a longitude).
void append_angle(std::string& text, double degrees, int degree_digits, int minute_decimals, char positive,
                  char negative) {
    const long long per_minute = minute_decimals == 4 ? 10000 : 1000;
    const long long per_degree = 60 * per_minute;
    const long long units = std::llround(std::fabs(degrees) * double(per_degree));
    char field[16];
    char* at = field;
    put_digits(at, units / per_degree, degree_digits);
    at += degree_digits;
    put_digits(at, units % per_degree / per_minute, 2);
    at += 2;
    *at++ = '.';
    put_digits(at, units % per_minute, minute_decimals);
    at += minute_decimals;
    *at++ = ',';
    *at++ = degrees < 0 && units > 0 ? negative : positive;
    text.append(field, static_cast<size_t>(at - field));
}

// Latitude and longitude as four fields, or four empty fields for a place beyond a pole.
void append_position(std::string& text, double latitude, double longitude, int minute_decimals) {
    if (!is_on_map(latitude, longitude)) {
        text += ",,,";
        return;
    }
    append_angle(text, latitude, 2, minute_decimals, 'N', 'S');
    text += ',';
    append_angle(text, within_date_line(longitude), 3, minute_decimals, 'E', 'W');
}

void append_time_of_day(std::string& text, const DateAndTime& time) {
    char field[] = "hhmmss.00";
    put_digits(field, time.hours, 2);
    put_digits(field + 2, time.minutes, 2);
    put_digits(field + 4, time.seconds, 2);
    text.append(field, sizeof field - 1);
}

double altitude_m(const StreamFix& fix) {
    return fix.altitude_ft * metres_per_foot;
}

// The sentence begun at start (its $) is closed with its checksum and line end.
void close_sentence(std::string& text, size_t start) {
    const std::string checksum = nmea_checksum(std::string_view(text).substr(start + 1));
    const char end[] = {'*', checksum[0], checksum[1], '\r', '\n'};
    text.append(end, sizeof end);
}

}  // namespace

double track_degrees(float track_rad) { return double(track_rad) * 180 / pi_approx; }

unsigned char nmea_checksum_byte(std::string_view between_dollar_and_star) {
    unsigned char sum = 0;
    for (const char c : between_dollar_and_star) sum = static_cast<unsigned char>(sum ^ static_cast<unsigned char>(c));
    return sum;
}

std::string nmea_checksum(std::string_view between_dollar_and_star) {
    const unsigned char sum = nmea_checksum_byte(between_dollar_and_star);
    constexpr char hex[] = "0123456789ABCDEF";
    return {hex[sum >> 4], hex[sum & 15]};
}

std::string nmea_name_field(std::string_view name) {
    std::string field(name.substr(0, name_field_length));
    for (char& c : field) {
        const bool printable = c >= '!' && c <= '~';
        if (!printable || std::string_view("$*,!\\^~").find(c) != std::string_view::npos) c = '_';
    }
    return field;
}

void append_rmc(std::string& text, const StreamFix& fix) {
    const size_t start = text.size();
    const DateAndTime time = date_and_time_of(fix.day, fix.clock_s);
    const bool valid = is_on_map(fix.latitude, fix.longitude);
    text += "$GPRMC,";
    append_time_of_day(text, time);
    text += valid ? ",A," : ",V,";
    append_position(text, fix.latitude, fix.longitude, 4);
    text += ',';
    append_bounded(text, ground_speed_kt(fix), 0, fastest_kt, 1);
    text += ',';
    append_direction(text, fix.track_deg, 1);
    text += ',';
    char date[6];
    put_digits(date, time.date.day, 2);
    put_digits(date + 2, time.date.month, 2);
    put_digits(date + 4, two_digit_year(time.date.year), 2);
    text.append(date, sizeof date);
    // No magnetic variation; the mode tells an autonomous fix, or none.
    text += valid ? ",,,A" : ",,,N";
    close_sentence(text, start);
}

void append_gga(std::string& text, const StreamFix& fix) {
    const size_t start = text.size();
    const bool valid = is_on_map(fix.latitude, fix.longitude);
    text += "$GPGGA,";
    append_time_of_day(text, date_and_time_of(fix.day, fix.clock_s));
    text += ',';
    append_position(text, fix.latitude, fix.longitude, 4);
    // The quality of an ordinary satellite fix, eight satellites, a dilution of 1.
    text += valid ? ",1,08,1.0," : ",0,08,1.0,";
    append_bounded(text, altitude_m(fix), lowest_altitude_m, highest_altitude_m, 1);
    // The height of the geoid is not known: the altitude is the one above sea level.
    text += ",M,0.0,M,,";
    close_sentence(text, start);
}

void append_pgrmz(std::string& text, const StreamFix& fix) {
    const size_t start = text.size();
    text += "$PGRMZ,";
    if (!std::isnan(fix.altitude_ft)) {
        const double feet = fix.altitude_ft < lowest_altitude_ft    ? lowest_altitude_ft
                            : fix.altitude_ft > highest_altitude_ft ? highest_altitude_ft
                                                                    : fix.altitude_ft;
        append_integer(text, std::llround(feet));
    }
    text += ",f,3";
    close_sentence(text, start);
}

void append_rmb(std::string& text, const LegSteering& leg) {
    const size_t start = text.size();
    text += "$GPRMB,A,";
    append_bounded(text, std::fabs(leg.cross_track_nm), 0, largest_cross_track_nm, 2);
    text += leg.cross_track_nm > 0 ? ",L," : ",R,";
    text += nmea_name_field(leg.origin);
    text += ',';
    text += nmea_name_field(leg.destination);
    text += ',';
    append_position(text, leg.destination_latitude, leg.destination_longitude, 3);
    text += ',';
    append_bounded(text, leg.range_nm, 0, farthest_range_nm, 1);
    text += ',';
    append_direction(text, leg.bearing_deg, 1);
    text += ',';
    append_bounded(text, leg.closing_speed_kt, fastest_receding_kt, fastest_kt, 1);
    text += leg.arrived ? ",A" : ",V";
    close_sentence(text, start);
}

void append_fix_sentences(std::string& text, const StreamFix& fix, const LegSteering* leg) {
    append_rmc(text, fix);
    append_gga(text, fix);
    append_pgrmz(text, fix);
    if (leg != nullptr) append_rmb(text, *leg);
}

std::optional<std::string> xgps_datagram(const StreamFix& fix) {
    if (!is_on_map(fix.latitude, fix.longitude)) return std::nullopt;
    std::string datagram = "XGPSSimulator_PC,";
    append_fixed(datagram, within_date_line(fix.longitude), 6);
    datagram += ',';
    append_fixed(datagram, fix.latitude, 6);
    datagram += ',';
    append_bounded(datagram, altitude_m(fix), lowest_altitude_m, highest_altitude_m, 1);
    datagram += ',';
    append_direction(datagram, fix.track_deg, 2);
    datagram += ',';
    // The speed of RMC, in metres a second.
    const double knots = ground_speed_kt(fix) > fastest_kt ? fastest_kt : ground_speed_kt(fix);
    if (!std::isnan(knots)) append_fixed(datagram, knots * 1852 / 3600, 1);
    return datagram;
}

}  // namespace positions
