// Writing the lines of our data files.
#include "convert/data_file_lines.h"

#include <cmath>

#include "convert/findings.h"
#include "convert/mappings.h"
#include "convert/source_text.h"

namespace {

// Each function builds its text in memory and returns it with its line feed, so nothing here opens
// a file or keeps state. Positions, tracks, obstacle altitudes and speeds end in fixed_decimals,
// while zone limits and the clock are integers already and go through std::to_string. Names and
// zone fields are joined as they come, so the caller must have made them fit their slots.
constexpr int position_decimals = 6;  // a millionth of a degree, about 10 cm: finer than a float holds
constexpr int track_decimals = 2;
constexpr size_t shortest_route_name = 3;  // with its line feed, a route line of 4 characters is read

// Halves go up: 2.5 becomes 3 and -2.5 becomes -2. Without the floor, fixed_decimals would round
// an exact half to the even number, 2.5 to 2. Speeds in knots take this way too.
std::string whole_number(double feet) { return fixed_decimals(std::floor(feet + 0.5), 0); }

}  // namespace

std::string position_text(GeoPoint position) {
    return fixed_decimals(position.latitude, position_decimals) + " " + fixed_decimals(position.longitude, position_decimals);
}

std::string waypoint_file_line(const std::string& name, GeoPoint position, char kind_letter, double obstacle_altitude_ft) {
    std::string line = name + " " + position_text(position) + " " + kind_letter;
    // For other kinds the altitude is ignored, so callers may pass anything there.
    if (kind_letter == obstacle_letter) line += " " + whole_number(obstacle_altitude_ft);
    return line + "\n";
}

std::string zone_file_line(const ZoneFields& zone) {
    std::string line = zone.name + " " + zone.type + " " + zone.frequency + " " + zone.station + " " +
                       zone.class_letter + " " + std::to_string(zone.lower_ft) + " " + std::to_string(zone.upper_ft);
    for (const GeoPoint& vertex : zone.vertices) line += " " + position_text(vertex);
    return line + "\n";
}

std::string route_file_line(const std::string& name) {
    std::string line = name;
    // The size test matters, as resize would cut a longer name to 3 characters. "AB" becomes "AB
    // ", which makes 4 with the line feed.
    if (line.size() < shortest_route_name) line.resize(shortest_route_name, ' ');
    return line + "\n";
}

std::string initial_state_file_text(GeoPoint position, double altitude_ft, double track_degrees,
                                    double ground_speed_kt, int32_t clock_s) {
    return "Latitude (degrees, north positive)\n" + fixed_decimals(position.latitude, position_decimals) +
           "\nLongitude (degrees, east positive)\n" + fixed_decimals(position.longitude, position_decimals) +
           "\nAltitude (ft)\n" + whole_number(altitude_ft) + "\nTrue track (degrees)\n" +
           fixed_decimals(track_degrees, track_decimals) + "\nGround speed (kt)\n" + whole_number(ground_speed_kt) +
           "\nSimulated clock (s)\n" + std::to_string(clock_s) + "\n";
}

std::string comment_line(const std::string& text) { return "# " + printable_ascii(text) + "\n"; }
