#include "positions/airspace.h"

#include <algorithm>
#include <array>

#include "sim/trig.h"

namespace positions {

namespace {

constexpr double nm_per_degree = 60;  // of latitude
// The fewest vertices an outline with an inside has.
constexpr int32_t fewest_outline_vertices = 3;

struct PlanePoint {
    double x = 0;  // east, in degrees of latitude
    double y = 0;  // north
};

int32_t vertex_count(const Zone& zone) { return std::clamp(zone.vertex_count, 0, max_zone_vertices); }

PlanePoint on_plane(const Zone& zone, int32_t vertex, const PlaneOrigin& origin) {
    return {(double(zone.vertex_lon[vertex]) - origin.longitude) * origin.cos_lat,
            double(zone.vertex_lat[vertex]) - origin.latitude};
}

// Where the edge from a to b crosses the line v = 0 of a frame (u, v), when it counts for the
// even-odd rule: the ends on either side of it, an end on it counting as below.
std::optional<double> crossing(double u_a, double v_a, double u_b, double v_b) {
    if ((v_a > 0) == (v_b > 0)) return std::nullopt;
    return (u_b - u_a) * (0 - v_a) / (v_b - v_a) + u_a;
}

}  // namespace

bool is_inside_outline(const Zone& zone, const PlaneOrigin& origin) {
    const int32_t count = vertex_count(zone);
    if (count < fewest_outline_vertices) return false;
    bool inside = false;
    for (int32_t i = 0; i < count; ++i) {
        const PlanePoint a = on_plane(zone, i, origin);
        const PlanePoint b = on_plane(zone, (i + 1) % count, origin);
        const std::optional<double> x = crossing(a.x, a.y, b.x, b.y);
        if (x && *x > 0) inside = !inside;
    }
    return inside;
}

bool is_inside_zone(const Zone& zone, const PlaneOrigin& origin, double altitude_ft) {
    return zone.lower_limit_ft <= altitude_ft && altitude_ft <= zone.upper_limit_ft && is_inside_outline(zone, origin);
}

std::optional<double> distance_to_outline_nm(const Zone& zone, const PlaneOrigin& origin, float track_rad,
                                             double length_nm) {
    const int32_t count = vertex_count(zone);
    if (count < fewest_outline_vertices) return std::nullopt;
    double sine = 0;
    double cosine = 0;
    trig::sin_cos(double(track_rad), sine, cosine);
    // The crossings of the outline with the track's line ahead of the aircraft, in the frame of the
    // track: along it, and across it to the right.
    std::array<double, max_zone_vertices> ahead{};
    size_t crossings = 0;
    for (int32_t i = 0; i < count; ++i) {
        const PlanePoint a = on_plane(zone, i, origin);
        const PlanePoint b = on_plane(zone, (i + 1) % count, origin);
        const std::optional<double> along = crossing(a.x * sine + a.y * cosine, a.x * cosine - a.y * sine,
                                                     b.x * sine + b.y * cosine, b.x * cosine - b.y * sine);
        if (along && *along > 0) ahead[crossings++] = *along;
    }
    // A point of the ray is inside when an odd number of crossings lie beyond it: the ray enters
    // where that count turns odd, passing a touch at a vertex (two crossings at one place) over.
    if (crossings % 2 == 1) return 0.0;
    std::sort(ahead.begin(), ahead.begin() + static_cast<std::ptrdiff_t>(crossings));
    size_t beyond = crossings;
    for (size_t i = 0; i < crossings;) {
        size_t same = i;
        while (same < crossings && ahead[same] == ahead[i]) ++same;
        beyond -= same - i;
        if (beyond % 2 == 1) {
            const double distance_nm = ahead[i] * nm_per_degree;
            if (distance_nm <= length_nm) return distance_nm;
            return std::nullopt;
        }
        i = same;
    }
    return std::nullopt;
}

}  // namespace positions
