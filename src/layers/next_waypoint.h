// The name of and distance to the waypoint being flown to, and the sequencing to the next leg
// once the aircraft has passed the line through that waypoint square to the leg.
#pragma once

#include <cstdint>

// Distance from the aircraft to the active route entry, as the readout last computed it.
extern float next_distance_nm;

void draw_next_waypoint();

// The readout's test of the sequencing, for a route entry from 1 to the route's last: whether the
// aircraft, where it is now, has passed the waypoint of that entry on the leg from the entry before
// it (the angle at the waypoint between the leg and the aircraft is obtuse). The position stream
// tells an arrival by it.
bool has_passed_route_entry(int32_t entry);
