// The airspace ahead, one line of text on the map's left above the readouts: the zone the aircraft
// is in, or else the first zone its track enters within the map's width at an altitude within the
// zone's limits, with the distance and the time to it.
#pragma once

#include <cstddef>
#include <string>

// The line holds at most this many characters: a name too long for it is cut.
constexpr size_t airspace_info_length = 34;

// The line as it stands: "IN NAME C LOWER-UPPER" inside a zone, else
// "NAME C LOWER-UPPER D.D NM M:SS" for a zone ahead ("--:--" standing still), with " +N" after it
// for the N other zones the aircraft is in or that lie ahead. Empty when there is none.
std::string airspace_info_line();

// Draws the line at its place; nothing when it is empty.
void draw_airspace_info_layer();
