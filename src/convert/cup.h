// SeeYou CUP files: one waypoint a line as comma-separated fields (name, code, country, latitude,
// longitude, elevation, style, and more we do not need), with or without a header row naming the
// columns in any order; then, after the line "-----Related Tasks-----", one task a line (its
// description, then its points by name) with its Options, ObsZone, STARTS and Point= lines.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "convert/model.h"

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

// Waypoints with our kind letters for their styles, and tasks.
WaypointSource parse_cup(const std::vector<std::string>& lines);

// Whether the lines look like a CUP file: some line reads as a waypoint.
bool looks_like_cup(const std::vector<std::string>& lines);

// The fields of one line: separated by commas; a field in double quotes may hold commas, and two
// double quotes in it stand for one. Blanks around a field are not part of it.
std::vector<std::string> cup_fields(std::string_view line);

// A latitude DDMM.mmmN or S, a longitude DDDMM.mmmE or W, in degrees; nothing when it does not read.
std::optional<double> cup_latitude(std::string_view text);
std::optional<double> cup_longitude(std::string_view text);
// An elevation with its unit, m or ft (metres without one), in feet; nothing when it does not read.
std::optional<double> cup_elevation_ft(std::string_view text);
