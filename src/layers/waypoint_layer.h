// The waypoints ahead of the aircraft: a square with the name, or for an obstacle a tent-shaped
// marker whose height shows its altitude against the aircraft's.
#pragma once

#include <cstdint>

void draw_waypoint_layer();
void draw_waypoint(int32_t index);
