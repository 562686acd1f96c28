#include "layers/route_layer.h"

#include <cmath>

#include "data/route.h"
#include "data/waypoints.h"
#include "layers/next_waypoint.h"
#include "sim/aircraft.h"
#include "sim/flight_phase.h"
#include "sim/numbers.h"
#include "sim/time_parts.h"
#include "view/canvas.h"
#include "view/view_state.h"

namespace {

// Half the corridor's width: 0.25 NM in degrees of latitude.
constexpr double corridor_offset_deg = 0.004166666666666667;

constexpr int32_t label_offset_x_px = 5;
constexpr int32_t label_offset_y_px = -6;

const Waypoint& entry_waypoint(int32_t entry) { return waypoint_table.entries[route.waypoint_index[entry]]; }

// The two corridor lines of the active leg, from where the leg crosses the aircraft's abeam line
// to the active entry.
void draw_active_corridor(const ViewPoint& leg_start, const ViewPoint& active) {
    const float crossing_x = static_cast<float>((double(active.x) - leg_start.x) * (-double(leg_start.y)) /
                                                    (double(active.y) - leg_start.y) +
                                                leg_start.x);
    move_to_view(static_cast<float>(crossing_x - corridor_offset_deg), 0);
    line_to_view(corridor_left_end.x, corridor_left_end.y);
    move_to_view(static_cast<float>(crossing_x + corridor_offset_deg), 0);
    line_to_view(corridor_right_end.x, corridor_right_end.y);
}

// Where the corridor lines end at the active entry. They are worked out in every tick, also when
// the active leg's own corridor is not drawn, so that the next leg's corridor always starts at
// the active entry of this tick.
void place_corridor_ends(const ViewPoint& active) {
    apply_perspective(static_cast<float>(active.x - corridor_offset_deg), active.y);
    corridor_left_end = perspective_point;
    apply_perspective(static_cast<float>(active.x + corridor_offset_deg), active.y);
    corridor_right_end = perspective_point;
}

void draw_following_corridor(const ViewPoint& entry) {
    move_to_view(corridor_left_end.x, corridor_left_end.y);
    apply_perspective(static_cast<float>(entry.x - corridor_offset_deg), entry.y);
    line_to_view(perspective_point.x, perspective_point.y);
    move_to_view(corridor_right_end.x, corridor_right_end.y);
    apply_perspective(static_cast<float>(entry.x + corridor_offset_deg), entry.y);
    line_to_view(perspective_point.x, perspective_point.y);
}

// Distance along the route on the ground, estimated time of arrival in the air.
std::string label_value(float distance_nm) {
    if (!airborne) return " D " + fixed_one_decimal(distance_nm, 5);
    const double arrival_s =
        double(distance_nm) * 3600.0f / aircraft.ground_speed_kt + double(static_cast<uint32_t>(aircraft.clock_s));
    // Standing still in the air there is no time of arrival to show.
    if (!std::isfinite(arrival_s)) return " -- --";
    // The clock is a 32-bit count of seconds: a later time wraps as the clock itself would.
    double wrapped_s = std::fmod(std::trunc(arrival_s), 4294967296.0);
    if (wrapped_s < 0) wrapped_s += 4294967296.0;
    return format_arrival_time(static_cast<int32_t>(static_cast<uint32_t>(wrapped_s)));
}

void draw_label(int32_t entry, const ViewPoint& anchor, float distance_nm) {
    set_text_position(add_saturated(x_to_pixel(anchor.x), label_offset_x_px),
                      add_saturated(y_to_pixel(anchor.y), label_offset_y_px));
    draw_text_line(format_label("%s %s", route.entry_name[entry].c_str(), label_value(distance_nm).c_str()));
}

}  // namespace

std::string format_arrival_time(int32_t seconds) {
    const TimeParts time = split_seconds(static_cast<uint32_t>(seconds));
    return format_label(" %d %d", time.hours, time.minutes);
}

void draw_route_layer() {
    const int32_t active = route.active_entry;
    set_colour(colour::route);

    project_point(entry_waypoint(0).longitude, entry_waypoint(0).latitude);
    move_to_view(perspective_point.x, perspective_point.y);
    ViewPoint leg_start = relative_point;
    float distance_nm = 0;

    for (int32_t j = 1; j < route.count; ++j) {
        project_point(entry_waypoint(j).longitude, entry_waypoint(j).latitude);
        const ViewPoint entry = relative_point;
        const ViewPoint anchor = perspective_point;

        if (j == active - 1) leg_start = entry;
        if (j == active) {
            distance_nm = next_distance_nm;
            place_corridor_ends(entry);
            if (entry.y > 0 && entry.y > leg_start.y) draw_active_corridor(leg_start, entry);
        } else if (j == active + 1) {
            draw_following_corridor(entry);
            move_to_view(anchor.x, anchor.y);
        } else {
            line_to_view(anchor.x, anchor.y);
        }
        if (j > active) distance_nm = static_cast<float>(double(distance_nm) + route.leg_length_nm[j]);
        if (j >= active) draw_label(j, anchor, distance_nm);
    }
}
