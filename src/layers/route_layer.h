// The loaded route: flown and later legs as lines, the active leg and the one after it as a
// corridor 0.25 NM either side, and each remaining entry labelled with its distance along the
// route (on the ground) or its estimated time of arrival (in the air).
#pragma once

#include <cstdint>
#include <string>

#include "view/projection.h"

// Where the two corridor lines of the active leg end, at the active entry.
extern ViewPoint corridor_left_end;
extern ViewPoint corridor_right_end;

void draw_route_layer();

// " H M" of a time in seconds on the simulated clock, the time taken as unsigned.
std::string format_arrival_time(int32_t seconds);
