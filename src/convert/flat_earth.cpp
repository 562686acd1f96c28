// The flat-earth measure and the laying out of arcs. The sine, cosine and arc tangent are the
// simulator's own, so that the Linux and Windows programs write the same vertices.
#include "convert/flat_earth.h"

#include <algorithm>
#include <cmath>

#include "sim/aircraft.h"
#include "sim/trig.h"

namespace {

constexpr double degrees_per_radian = 180 / pi;
constexpr double full_turn_degrees = 360;

// Chords of an arc depart from it by at most this (2 m), so finely that the reduction to a zone's
// 25 vertices finds among the points almost the best that many vertices can do; steps stay
// between these bounds.
constexpr double chord_departure_nm = 0.001;
constexpr double finest_step_degrees = 0.5;
constexpr double coarsest_step_degrees = 10;

double step_degrees(double radius_nm) {
    // A chord over an angle a departs from its arc by r (1 - cos(a/2)), about r a^2 / 8.
    const double step = std::sqrt(8 * chord_departure_nm / radius_nm) * degrees_per_radian;
    return std::clamp(step, finest_step_degrees, coarsest_step_degrees);
}

}  // namespace

double longitude_scale(double latitude) { return trig::cos(latitude * pi_approx / 180); }

FlatOffset flat_offset(GeoPoint from, GeoPoint to) {
    return {(to.longitude - from.longitude) * longitude_scale(from.latitude) * nm_per_degree,
            (to.latitude - from.latitude) * nm_per_degree};
}

double flat_distance_nm(GeoPoint from, GeoPoint to) {
    const FlatOffset offset = flat_offset(from, to);
    return std::sqrt(offset.east_nm * offset.east_nm + offset.north_nm * offset.north_nm);
}

double arc_tangent2(double y, double x) {
    if (x > 0) return trig::atan(y / x);
    if (x < 0) return trig::atan(y / x) + (y >= 0 ? pi : -pi);
    if (y > 0) return pi / 2;
    if (y < 0) return -pi / 2;
    return 0;
}

double bearing_degrees(GeoPoint from, GeoPoint to) {
    const FlatOffset offset = flat_offset(from, to);
    const double bearing = arc_tangent2(offset.east_nm, offset.north_nm) * degrees_per_radian;
    return bearing < 0 ? bearing + full_turn_degrees : bearing;
}

GeoPoint point_at(GeoPoint centre, double bearing, double distance_nm) {
    const double radians = bearing / degrees_per_radian;
    const double north_nm = distance_nm * trig::cos(radians);
    const double east_nm = distance_nm * trig::sin(radians);
    return {centre.latitude + north_nm / nm_per_degree,
            centre.longitude + east_nm / (nm_per_degree * longitude_scale(centre.latitude))};
}

double swept_degrees(double from_bearing, double to_bearing, bool clockwise) {
    const double turn = clockwise ? to_bearing - from_bearing : from_bearing - to_bearing;
    double sweep = std::fmod(turn, full_turn_degrees);
    if (sweep < 0) sweep += full_turn_degrees;
    if (sweep == 0 && turn != 0) sweep = full_turn_degrees;
    return sweep;
}

namespace {

std::vector<GeoPoint> arc_in_steps(GeoPoint centre, double from_bearing, double sweep, double from_radius_nm,
                                   double to_radius_nm, size_t steps) {
    std::vector<GeoPoint> points;
    points.reserve(steps + 1);
    for (size_t i = 0; i <= steps; ++i) {
        const double share = static_cast<double>(i) / static_cast<double>(steps);
        const double radius = from_radius_nm + (to_radius_nm - from_radius_nm) * share;
        points.push_back(point_at(centre, from_bearing + sweep * share, radius));
    }
    return points;
}

}  // namespace

std::vector<GeoPoint> arc_points(GeoPoint centre, double from_bearing, double sweep, double from_radius_nm,
                                 double to_radius_nm) {
    const double step = step_degrees(std::max(from_radius_nm, to_radius_nm));
    const size_t steps = std::max<size_t>(1, static_cast<size_t>(std::ceil(std::abs(sweep) / step)));
    return arc_in_steps(centre, from_bearing, sweep, from_radius_nm, to_radius_nm, steps);
}

std::vector<GeoPoint> circle_points(GeoPoint centre, double radius_nm, size_t multiple_of) {
    const size_t fine = static_cast<size_t>(std::ceil(full_turn_degrees / step_degrees(radius_nm)));
    const size_t steps = std::max<size_t>(1, (fine + multiple_of - 1) / multiple_of) * multiple_of;
    std::vector<GeoPoint> points = arc_in_steps(centre, 0, full_turn_degrees, radius_nm, radius_nm, steps);
    points.pop_back();  // back at north
    return points;
}
