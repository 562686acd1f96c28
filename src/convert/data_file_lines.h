// The lines of the simulator's own data files, written so that its readers take them exactly as
// meant: one separator between fields, positions to a millionth of a degree, whole feet.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "convert/flat_earth.h"

// "LATITUDE LONGITUDE", to a millionth of a degree.
std::string position_text(GeoPoint position);

// "NAME LATITUDE LONGITUDE KIND", an obstacle's altitude after its O.
std::string waypoint_file_line(const std::string& name, GeoPoint position, char kind_letter, double obstacle_altitude_ft);

struct ZoneFields {
    std::string name;       // each text valid for its slot, never empty
    std::string type;
    std::string frequency;
    std::string station;
    char class_letter = 'A';
    int32_t lower_ft = 0;
    int32_t upper_ft = 0;
    std::vector<GeoPoint> vertices;
};
std::string zone_file_line(const ZoneFields& zone);

// One entry of a route file; a name of one or two letters gets blanks after it, since a line of
// fewer than 4 characters with its line feed is passed over.
std::string route_file_line(const std::string& name);

// The six pairs of a label line and a value line.
std::string initial_state_file_text(GeoPoint position, double altitude_ft, double track_degrees,
                                    double ground_speed_kt, int32_t clock_s);

// A comment line: "#" and the text as printable ASCII, so that it cannot break into further lines.
std::string comment_line(const std::string& text);
