#include "positions/track_records.h"

#include <cmath>

#include "positions/number_text.h"
#include "positions/places.h"

namespace positions {

namespace {

// IGC altitudes have five characters, a minus sign taking one.
constexpr double lowest_igc_altitude_m = -9999;
constexpr double highest_igc_altitude_m = 99999;

void append_two_digits(std::string& text, long long value) { append_integer(text, value, 2); }

// Degrees as IGC writes them: whole degrees, then minutes in thousandths, then the hemisphere.
void append_igc_angle(std::string& text, double degrees, int degree_digits, char positive, char negative) {
    const long long thousandths = std::llround(std::fabs(degrees) * 60000);
    append_integer(text, thousandths / 60000, degree_digits);
    append_integer(text, thousandths % 60000, 5);
    text += degrees < 0 ? negative : positive;
}

// Whole metres, within the five characters; the bounds are taken before the rounding, so that no
// altitude is beyond the range of the integer it is rounded to.
void append_igc_altitude(std::string& text, double feet) {
    const double metres = feet * metres_per_foot;
    const long long whole_metres =
        metres <= lowest_igc_altitude_m    ? static_cast<long long>(lowest_igc_altitude_m)
        : metres >= highest_igc_altitude_m ? static_cast<long long>(highest_igc_altitude_m)
                                           : std::llround(metres);
    append_integer(text, whole_metres, whole_metres < 0 ? 4 : 5);
}

void append_clock(std::string& text, const DateAndTime& time, const char* separator) {
    append_two_digits(text, time.hours);
    text += separator;
    append_two_digits(text, time.minutes);
    text += separator;
    append_two_digits(text, time.seconds);
}

}  // namespace

std::string igc_header(const DateAndTime& time) {
    std::string date;
    append_two_digits(date, time.date.day);
    append_two_digits(date, time.date.month);
    append_two_digits(date, two_digit_year(time.date.year));
    return "AXXXSPC Simulator_PC\r\nHFDTE" + date +
           "\r\nHFFTYFRTYPE:Simulator_PC\r\nHFGTYGLIDERTYPE:Simulator_PC\r\nHFDTM100GPSDATUM:WGS-1984\r\n";
}

std::string gpx_header() {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<gpx version=\"1.1\" creator=\"Simulator_PC\" xmlns=\"http://www.topografix.com/GPX/1/1\">\n"
           "  <trk>\n    <name>Simulator_PC flight</name>\n    <trkseg>\n";
}

std::string igc_fix_record(double latitude, double longitude, double altitude_ft, const DateAndTime& time) {
    std::string record = "B";
    append_clock(record, time, "");
    append_igc_angle(record, latitude, 2, 'N', 'S');
    append_igc_angle(record, longitude, 3, 'E', 'W');
    record += 'A';
    // The pressure altitude is the altitude itself: the simulator's atmosphere is standard.
    append_igc_altitude(record, altitude_ft);
    append_igc_altitude(record, altitude_ft);
    record += "\r\n";
    return record;
}

std::string gpx_track_point(double latitude, double longitude, double altitude_ft, const DateAndTime& time) {
    std::string point = "      <trkpt lat=\"";
    append_significant(point, latitude, 9);
    point += "\" lon=\"";
    append_significant(point, longitude, 9);
    point += "\"><ele>";
    append_significant(point, altitude_ft * metres_per_foot, 9);
    point += "</ele><time>";
    append_integer(point, time.date.year, 4);
    point += '-';
    append_two_digits(point, time.date.month);
    point += '-';
    append_two_digits(point, time.date.day);
    point += 'T';
    append_clock(point, time, ":");
    point += "Z</time></trkpt>\n";
    return point;
}

}  // namespace positions
