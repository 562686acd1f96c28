// Aircraft-relative projection and its perspective step.
#include "view/projection.h"

#include <cmath>

#include "sim/aircraft.h"
#include "sim/trig.h"
#include "view/view_state.h"

namespace {

// The vanishing depth ahead, in degrees of latitude per nautical mile of map width.
constexpr double perspective_depth_per_map_nm = 0.01336;

// Behind the aircraft the perspective stops here, as a share of the depth, before its divisor nears 0.
constexpr double perspective_rear_limit = -0.9;

}  // namespace

void project_point(float longitude, float latitude) {
    const AircraftState& a = aircraft;
    const float east = static_cast<float>((double(longitude) - a.longitude) * a.cos_lat);
    const float north = static_cast<float>(double(latitude) - a.latitude);
    const float bearing = bearing_from_components(east, north);
    const float relative_bearing = static_cast<float>(double(bearing) - a.track_rad);

    // The distance takes the longitudes scaled one by one; it differs from east only in rounding.
    const float point_x = static_cast<float>(double(longitude) * a.cos_lat);
    const float aircraft_x = static_cast<float>(double(a.longitude) * a.cos_lat);
    const double dx = double(point_x) - aircraft_x;
    const double dy = double(latitude) - a.latitude;
    const float distance = static_cast<float>(std::sqrt(dx * dx + dy * dy));

    double sine = 0, cosine = 0;
    trig::sin_cos(double(relative_bearing), sine, cosine);
    relative_point.x = static_cast<float>(distance * sine);
    relative_point.y = static_cast<float>(distance * cosine);
    apply_perspective(relative_point.x, relative_point.y);
}

void apply_perspective(float x, float y) {
    const float depth = static_cast<float>(view.map_width_nm * perspective_depth_per_map_nm);
    if (depth * perspective_rear_limit < y) {
        perspective_point.x = static_cast<float>(double(x) * depth / (double(depth) + y));
        perspective_point.y = static_cast<float>(double(depth) * y / (double(depth) + y));
    } else {
        perspective_point = ViewPoint{x, y};
    }
}
