// Star shapes of irregular radii, smooth borders that wander, polygons with arcs between their
// corners and circles, from 26 to 4000 vertices: the sizes the import reduces.
#include "reduction_golden.h"

namespace {

uint32_t next_random(uint32_t& seed) {
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
}

std::vector<GeoPoint> irregular_star(size_t count, uint32_t seed) {
    std::vector<GeoPoint> outline;
    for (size_t i = 0; i < count; ++i) {
        const double radius_nm = 2 + next_random(seed) % 1000 / 100.0;
        outline.push_back(point_at({46, 14}, 360.0 * static_cast<double>(i) / static_cast<double>(count), radius_nm));
    }
    return outline;
}

// A border whose distance from its centre wanders a little at each vertex.
std::vector<GeoPoint> wandering_border(size_t count, uint32_t seed) {
    std::vector<GeoPoint> outline;
    double radius_nm = 10;
    for (size_t i = 0; i < count; ++i) {
        radius_nm += (static_cast<double>(next_random(seed) % 1001) - 500) / 20000.0;
        outline.push_back(point_at({47.5, 8.5}, 360.0 * static_cast<double>(i) / static_cast<double>(count), radius_nm));
    }
    return outline;
}

// Corners joined by arcs around points inside, as a control zone with its approach sectors.
std::vector<GeoPoint> corners_and_arcs(size_t count, uint32_t seed) {
    std::vector<GeoPoint> outline;
    const GeoPoint centre{51 + (next_random(seed) % 100) / 100.0, -1 + (next_random(seed) % 100) / 100.0};
    size_t sides = 3 + next_random(seed) % 6;
    for (size_t side = 0; side < sides && outline.size() < count; ++side) {
        const double from = 360.0 * static_cast<double>(side) / static_cast<double>(sides);
        const double radius = 3 + (next_random(seed) % 700) / 100.0;
        outline.push_back(point_at(centre, from, radius * 1.3));
        const size_t arc = (count - outline.size()) / (sides - side);
        for (size_t k = 1; k <= arc && outline.size() < count; ++k) {
            outline.push_back(point_at(centre, from + 360.0 / static_cast<double>(sides) * static_cast<double>(k) /
                                                         static_cast<double>(arc + 1),
                                       radius));
        }
    }
    return outline;
}

}  // namespace

std::vector<GoldenOutline> golden_outlines() {
    std::vector<GoldenOutline> outlines;
    for (const size_t count : {26, 31, 50, 101, 200, 333, 720, 1000, 2000, 4000}) {
        // The longest, the slowest to reduce, of one seed only.
        for (uint32_t seed = 1; seed <= (count < 4000 ? 3u : 1u); ++seed) {
            const std::string key = " " + std::to_string(seed) + " " + std::to_string(count);
            outlines.push_back({"star" + key, irregular_star(count, seed)});
            outlines.push_back({"border" + key, wandering_border(count, seed)});
            outlines.push_back({"arcs" + key, corners_and_arcs(count, seed)});
        }
        outlines.push_back({"circle 1 " + std::to_string(count), circle_points({45.5, 13.6}, static_cast<double>(count) / 50, 25)});
    }
    return outlines;
}
