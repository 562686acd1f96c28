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

// The three sides of the triangle that the sequencing looks at, squared: from the leg's start to
// the aircraft, from the aircraft to the waypoint flown to, and the leg itself.
struct LegSides {
    float previous_to_aircraft;
    float aircraft_to_next;
    float previous_to_next;
};

LegSides leg_sides(const Waypoint& previous, const Waypoint& next) {
    return {squared_distance(previous.latitude, previous.longitude, aircraft.latitude, aircraft.longitude),
            squared_distance(aircraft.latitude, aircraft.longitude, next.latitude, next.longitude),
            squared_distance(previous.latitude, previous.longitude, next.latitude, next.longitude)};
}

// Passed the waypoint: the angle at it between the leg and the aircraft is obtuse.
bool passed(const LegSides& sides) {
    return double(sides.previous_to_aircraft) > double(sides.aircraft_to_next) + double(sides.previous_to_next);
}

// A route of one entry has no entry after its start: its one waypoint is both ends of the leg.
int32_t entry_flown_to(int32_t entry) { return entry < route.count ? entry : route.count - 1; }

const Waypoint& waypoint_of_entry(int32_t entry) { return waypoint_table.entries[route.waypoint_index[entry]]; }

}  // namespace

void draw_next_waypoint() {
    const int32_t active = route.active_entry;
    const Waypoint& next = waypoint_of_entry(entry_flown_to(active));
    const LegSides sides = leg_sides(waypoint_of_entry(active - 1), next);

    next_distance_nm = static_cast<float>(std::sqrt(double(sides.aircraft_to_next)) * 60);

    set_text_position(text_place::next_waypoint);
    draw_text_line(format_label("%s D%s", next.name.c_str(), fixed_one_decimal(next_distance_nm, 5).c_str()));

    if (passed(sides) && active < route.count - 1) ++route.active_entry;
}

bool has_passed_route_entry(int32_t entry) {
    return passed(leg_sides(waypoint_of_entry(entry - 1), waypoint_of_entry(entry_flown_to(entry))));
}
