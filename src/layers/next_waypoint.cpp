#include "layers/next_waypoint.h"

#include <cmath>

#include "data/route.h"
#include "data/waypoints.h"
#include "sim/aircraft.h"
#include "view/canvas.h"

namespace {

// Squared distance in squared degrees of latitude, the longitude difference scaled by the
// aircraft's cosine of latitude; each difference is rounded to float before it is squared.
float squared_distance(float from_latitude, float from_longitude, float to_latitude, float to_longitude) {
    const float north = static_cast<float>(double(to_latitude) - from_latitude);
    const float east = static_cast<float>(double(to_longitude) - from_longitude);
    return static_cast<float>(double(north) * north + double(east) * east * aircraft.cos_lat * aircraft.cos_lat);
}

}  // namespace

void draw_next_waypoint() {
    const int32_t active = route.active_entry;
    // A route of one entry has no entry after its start: its one waypoint is both ends of the leg.
    const int32_t next_entry = active < route.count ? active : route.count - 1;
    const Waypoint& previous = waypoint_table.entries[route.waypoint_index[active - 1]];
    const Waypoint& next = waypoint_table.entries[route.waypoint_index[next_entry]];

    const float previous_to_aircraft =
        squared_distance(previous.latitude, previous.longitude, aircraft.latitude, aircraft.longitude);
    const float aircraft_to_next = squared_distance(aircraft.latitude, aircraft.longitude, next.latitude, next.longitude);
    const float previous_to_next = squared_distance(previous.latitude, previous.longitude, next.latitude, next.longitude);

    next_distance_nm = static_cast<float>(std::sqrt(double(aircraft_to_next)) * 60);

    set_text_position(text_place::next_waypoint);
    draw_text_line(format_label("%s D%s", next.name.c_str(), fixed_one_decimal(next_distance_nm, 5).c_str()));

    // Passed the waypoint: the angle at it between the leg and the aircraft is obtuse.
    const bool passed = double(previous_to_aircraft) > double(aircraft_to_next) + double(previous_to_next);
    if (passed && active < route.count - 1) ++route.active_entry;
}
