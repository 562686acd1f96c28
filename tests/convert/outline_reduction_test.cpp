// The reduction of an outline to a zone's vertices: the smallest largest departure that the budget
// allows, checked against every choice of vertices on small outlines, and against a circle's radius.
#include "convert/outline_reduction.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "reduction_golden.h"

namespace {

// A star-shaped outline of irregular radii around 46 N 14 E, the same for a seed on every system.
std::vector<GeoPoint> irregular_outline(size_t count, uint32_t seed) {
    std::vector<GeoPoint> outline;
    for (size_t i = 0; i < count; ++i) {
        seed = seed * 1664525u + 1013904223u;
        const double radius_nm = 2 + (seed >> 8) % 1000 / 100.0;
        outline.push_back(point_at({46, 14}, 360.0 * static_cast<double>(i) / static_cast<double>(count), radius_nm));
    }
    return outline;
}

// The best departure of every choice of at most most_vertices vertices that keeps the first.
double best_departure_by_trying_all(const std::vector<GeoPoint>& outline, size_t most_vertices) {
    const size_t others = outline.size() - 1;
    double best = 1e300;
    for (uint32_t mask = 0; mask < (1u << others); ++mask) {
        if (static_cast<size_t>(std::popcount(mask)) + 1 > most_vertices) continue;
        std::vector<size_t> kept{0};
        for (size_t i = 0; i < others; ++i) {
            if (mask & (1u << i)) kept.push_back(i + 1);
        }
        best = std::min(best, outline_departure_nm(outline, kept));
    }
    return best;
}

TEST(ReduceOutline, FindsTheSmallestLargestDepartureThatTheBudgetAllows) {
    for (uint32_t seed = 1; seed <= 12; ++seed) {
        const size_t count = 9 + seed % 6;
        const size_t budget = 3 + seed % 4;
        const std::vector<GeoPoint> outline = irregular_outline(count, seed);
        const ReducedOutline reduced = reduce_outline(outline, budget);
        EXPECT_LE(reduced.vertices.size(), budget);
        EXPECT_EQ(reduced.vertices.front().latitude, outline.front().latitude);
        const double best = best_departure_by_trying_all(outline, budget);
        EXPECT_GE(reduced.departure_nm, best - 1e-12) << "seed " << seed;
        EXPECT_LE(reduced.departure_nm, best * (1 + 1e-4) + 1e-5) << "seed " << seed;
    }
}

TEST(ReduceOutline, KeepsItsOwnVerticesInOrderAndTellsItsDepartureTruly) {
    // The longer outline is searched at evenly spaced vertices only; its departure is still that
    // from all of them.
    for (const size_t count : {300, 9001}) {
        const std::vector<GeoPoint> outline = irregular_outline(count, 7);
        const ReducedOutline reduced = reduce_outline(outline, 25);
        ASSERT_LE(reduced.vertices.size(), 25u);
        std::vector<size_t> kept;
        size_t next = 0;
        for (const GeoPoint& vertex : reduced.vertices) {
            while (next < outline.size() &&
                   (outline[next].latitude != vertex.latitude || outline[next].longitude != vertex.longitude)) {
                ++next;
            }
            ASSERT_LT(next, outline.size()) << "a vertex that is not the outline's, or out of order";
            kept.push_back(next++);
        }
        EXPECT_EQ(kept.front(), 0u);
        EXPECT_DOUBLE_EQ(reduced.departure_nm, outline_departure_nm(outline, kept));
        std::vector<size_t> evenly;
        for (size_t i = 0; i < 25; ++i) evenly.push_back(i * count / 25);
        EXPECT_LT(reduced.departure_nm, outline_departure_nm(outline, evenly));
    }
}

TEST(ReduceOutline, ACircleBecomesTheRegular25Gon) {
    const GeoPoint centre{46.2, 14.5};
    for (const double radius_nm : {2.0, 8.0, 30.0}) {
        const ReducedOutline reduced = reduce_outline(circle_points(centre, radius_nm, 25), 25);
        ASSERT_EQ(reduced.vertices.size(), 25u);
        // How far the reduced outline strays inside the true circle: at the middle of a side.
        double departure = 0;
        for (size_t i = 0; i < reduced.vertices.size(); ++i) {
            const GeoPoint& a = reduced.vertices[i];
            const GeoPoint& b = reduced.vertices[(i + 1) % reduced.vertices.size()];
            EXPECT_NEAR(flat_distance_nm(centre, a), radius_nm, 1e-9);
            departure = std::max(departure, radius_nm - flat_distance_nm(centre, {(a.latitude + b.latitude) / 2,
                                                                                    (a.longitude + b.longitude) / 2}));
        }
        const double regular = radius_nm * (1 - std::cos(3.14159265358979323846 / 25));
        EXPECT_GE(departure, regular - 1e-9);
        EXPECT_LE(departure, regular + 1e-9) << radius_nm;
    }
}

TEST(ReduceOutline, AnOutlineThatFitsIsKeptWhole) {
    const std::vector<GeoPoint> outline = irregular_outline(25, 3);
    const ReducedOutline reduced = reduce_outline(outline, 25);
    EXPECT_EQ(reduced.vertices.size(), 25u);
    EXPECT_EQ(reduced.departure_nm, 0);
}

constexpr const char* golden_vertices =
#include "reduced_outlines.inc"
    ;

// Every outline of up to 4000 vertices keeps exactly the vertices it kept before the search was
// made faster: the same bisection, the same path at its last tolerance.
TEST(ReduceOutline, KeepsTheVerticesItAlwaysKept) {
    std::istringstream golden(golden_vertices);
    std::string line;
    std::getline(golden, line);  // the line feed after the opening of the text
    size_t compared = 0;
    for (const GoldenOutline& outline : golden_outlines()) {
        ASSERT_TRUE(std::getline(golden, line));
        std::string kept = outline.label + " " + std::to_string(outline.outline.size()) + ":";
        const ReducedOutline reduced = reduce_outline(outline.outline, 25);
        size_t next = 0;
        for (const GeoPoint& vertex : reduced.vertices) {
            while (outline.outline[next].latitude != vertex.latitude || outline.outline[next].longitude != vertex.longitude) ++next;
            kept += " " + std::to_string(next++);
        }
        EXPECT_EQ(kept, line);
        ++compared;
    }
    EXPECT_EQ(compared, 94u);
}

}  // namespace
