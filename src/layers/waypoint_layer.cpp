#include "layers/waypoint_layer.h"

#include "data/waypoints.h"
#include "sim/aircraft.h"
#include "sim/numbers.h"
#include "view/canvas.h"
#include "view/projection.h"
#include "view/view_state.h"

namespace {

// Obstacles this far or farther below the aircraft are not drawn.
constexpr float obstacle_ignored_below_ft = 500;
// Obstacles that reach higher than this below the aircraft are drawn red.
constexpr float obstacle_warning_below_ft = 250;
// An obstacle at or above the aircraft reaches above the horizon by this share of its base's depth.
constexpr double obstacle_above_share = 0.1;

constexpr int32_t marker_half_width_px = 3;
constexpr int32_t label_offset_x_px = 5;
constexpr int32_t label_offset_y_px = -6;

// The row of the marker's top: the higher the obstacle against the aircraft, the nearer its base.
int32_t obstacle_top_row(double obstacle_ft, double aircraft_ft, int32_t base_row) {
    const double horizon = view.horizon_row;
    const double depth = double(base_row) - horizon;
    if (aircraft_ft > obstacle_ft) {
        // With the aircraft at 0 ft an obstacle below it is taken as at ground level: the top at the horizon.
        const double share = aircraft_ft == 0 ? 0.0 : obstacle_ft / aircraft_ft;
        return truncate_to_int32(share * depth + horizon);
    }
    return truncate_to_int32(horizon - obstacle_above_share * depth);
}

void draw_obstacle(const Waypoint& obstacle, int32_t px, int32_t py) {
    const double aircraft_ft = aircraft.altitude_ft;
    if (!(obstacle.altitude_ft > aircraft_ft - obstacle_ignored_below_ft)) return;
    if (obstacle.altitude_ft > aircraft_ft - obstacle_warning_below_ft) set_colour(colour::obstacle_warning);
    const int32_t top = obstacle_top_row(obstacle.altitude_ft, aircraft_ft, py);
    move_to_pixel(add_saturated(px, marker_half_width_px), py);
    line_to_pixel(px, top);
    line_to_pixel(add_saturated(px, -marker_half_width_px), py);
    set_colour(colour::waypoint);
}

void draw_named_square(const Waypoint& waypoint, int32_t px, int32_t py) {
    const int32_t left = add_saturated(px, -marker_half_width_px);
    const int32_t right = add_saturated(px, marker_half_width_px);
    const int32_t top = add_saturated(py, -marker_half_width_px);
    const int32_t bottom = add_saturated(py, marker_half_width_px);
    move_to_pixel(right, bottom);
    line_to_pixel(left, bottom);
    line_to_pixel(left, top);
    line_to_pixel(right, top);
    line_to_pixel(right, bottom);
    set_text_position(add_saturated(px, label_offset_x_px), add_saturated(py, label_offset_y_px));
    draw_text_line(waypoint.name);
}

}  // namespace

void draw_waypoint_layer() {
    set_colour(colour::waypoint);
    for (int32_t i = 0; i < waypoint_table.count; ++i) draw_waypoint(i);
}

void draw_waypoint(int32_t index) {
    const Waypoint& waypoint = waypoint_table.entries[index];
    project_point(waypoint.longitude, waypoint.latitude);
    if (!(relative_point.y > 0)) return;  // abeam or behind
    const int32_t px = x_to_pixel(perspective_point.x);
    const int32_t py = y_to_pixel(perspective_point.y);
    if (waypoint.kind == kind_obstacle) {
        draw_obstacle(waypoint, px, py);
    } else {
        draw_named_square(waypoint, px, py);
    }
}
