// The name of and distance to the waypoint being flown to, and the sequencing to the next leg
// once the aircraft has passed the line through that waypoint square to the leg.
#pragma once

// Distance from the aircraft to the active route entry, as the readout last computed it.
extern float next_distance_nm;

void draw_next_waypoint();
