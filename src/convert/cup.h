// SeeYou CUP files: one waypoint a line as comma-separated fields (name, code, country, latitude,
// longitude, elevation, style, and more we do not need), with or without a header row naming the
// columns in any order; then, after the line "-----Related Tasks-----", one task a line (its
// description, then its points by name) with its Options, ObsZone, STARTS and Point= lines.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "convert/findings.h"
#include "convert/flat_earth.h"

// The styles of the format that we tell apart; any other number counts as unknown (0).
enum CupStyle : int {
    cup_unknown = 0,
    cup_grass_airfield = 2,
    cup_outlanding = 3,
    cup_gliding_airfield = 4,
    cup_solid_airfield = 5,
    cup_transmitter_mast = 8,
    cup_vor = 9,
    cup_ndb = 10,
    cup_reporting_point = 19,
    cup_paraglider_landing = 21,
    cup_highest_style = 21,
};

struct CupWaypoint {
    std::string name;  // UTF-8, as written
    std::string code;
    GeoPoint position;
    double elevation_ft = 0;
    int style = cup_unknown;
    int64_t line = 0;
};

struct CupTask {
    std::string description;               // the task line's first field; may be empty
    std::vector<std::string> point_names;  // in flying order, take-off and landing included
    std::vector<CupWaypoint> inline_points;  // points given by Point= lines rather than by name
    bool has_options = false;              // Options, ObsZone or STARTS lines, which a route cannot hold
    int64_t line = 0;
};

struct CupFile {
    std::vector<CupWaypoint> waypoints;
    std::vector<CupTask> tasks;
    Findings findings;  // lines that could not be read, and why
};

CupFile parse_cup(const std::vector<std::string>& lines);

// The fields of one line: separated by commas; a field in double quotes may hold commas, and two
// double quotes in it stand for one. Blanks around a field are not part of it.
std::vector<std::string> cup_fields(std::string_view line);

// A latitude DDMM.mmmN or S, a longitude DDDMM.mmmE or W, in degrees; nothing when it does not read.
std::optional<double> cup_latitude(std::string_view text);
std::optional<double> cup_longitude(std::string_view text);
// An elevation with its unit, m or ft (metres without one), in feet; nothing when it does not read.
std::optional<double> cup_elevation_ft(std::string_view text);
