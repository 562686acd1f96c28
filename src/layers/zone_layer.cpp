#include "layers/zone_layer.h"

#include <cmath>

#include "data/zones.h"
#include "sim/aircraft.h"
#include "view/canvas.h"
#include "view/projection.h"
#include "view/view_state.h"

namespace {

// Zones whose first vertex lies farther than this from the aircraft are not looked at.
constexpr double nearby_latitude_deg = 2.0;
constexpr double nearby_longitude_deg = 4.0;

// Half the view's width in degrees per nautical mile of map width, for the vertex test.
constexpr double half_view_width_per_map_nm = 0.0167 / 2;

// The box test looks at the first vertex only, and before anything is projected.
bool is_far_off(const Zone& zone) {
    return std::fabs(double(zone.vertex_lat[0]) - aircraft.latitude) > nearby_latitude_deg ||
           std::fabs(double(zone.vertex_lon[0]) - aircraft.longitude) > nearby_longitude_deg;
}

void set_zone_colour(const Zone& zone) {
    const double altitude = aircraft.altitude_ft;
    if (altitude > zone.upper_limit_ft) {
        set_colour(colour::zone_above);
    } else if (altitude < zone.lower_limit_ft) {
        set_colour(colour::zone_below);
    } else {
        set_colour(colour::zone_inside);
    }
}

// Ahead of the aircraft and within the width of the view.
bool is_visible(const ViewPoint& point) {
    const double half_width = view.map_width_nm * half_view_width_per_map_nm;
    return point.y > 0 && point.x > -half_width && point.x < half_width;
}

void draw_outline(const Zone& zone) {
    const int32_t last = zone.vertex_count - 1;
    project_point(zone.vertex_lon[last], zone.vertex_lat[last]);
    move_to_view(perspective_point.x, perspective_point.y);
    // A vertex that is not visible is left out: its neighbours are joined directly.
    for (int32_t i = 0; i < zone.vertex_count; ++i) {
        project_point(zone.vertex_lon[i], zone.vertex_lat[i]);
        if (is_visible(perspective_point)) line_to_view(perspective_point.x, perspective_point.y);
    }
}

}  // namespace

void draw_zone_layer() {
    for (int32_t i = 0; i < zone_table.count; ++i) {
        const Zone& zone = zone_table.zones[i];
        if (is_far_off(zone)) continue;
        set_zone_colour(zone);
        if (zone.vertex_count > 0) draw_outline(zone);
    }
}
