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
