// The flat-earth measure and arcs laid out on it, against numbers worked out here on their own.
#include "convert/flat_earth.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// The rounded value matters: with full pi the expected longitude at latitude 60 would be off by
// about 1.5e-6 degrees, far beyond the tolerance of 1e-12 used below.
constexpr double simulator_pi = 3.14159;  // the simulator's own, in the cosine of a latitude

TEST(FlatEarth, ADegreeOfLatitudeIs60MilesAndLongitudeShrinksWithItsCosine) {
    // The arguments are the start, the bearing in degrees and the distance in nautical miles: 60
    // miles north of the equator is latitude 1.
    const GeoPoint north = point_at({0, 0}, 0, 60);
    EXPECT_NEAR(north.latitude, 1, 1e-15);
    EXPECT_NEAR(north.longitude, 0, 1e-15);
    const GeoPoint east = point_at({60, 10}, 90, 30);
    EXPECT_NEAR(east.latitude, 60, 1e-12);
    // At latitude 60 the cosine is about one half, so a degree of longitude is about 30 miles and
    // 30 miles east is about 1 degree: from 10 to about 11.
    EXPECT_NEAR(east.longitude, 10 + 30 / (60 * std::cos(60 * simulator_pi / 180)), 1e-12);
    EXPECT_NEAR(flat_distance_nm({60, 10}, east), 30, 1e-9);
    // The cosine is taken at the latitude of the first point, 59, not at 59.5 or the mean, so
    // swapping the two points changes the distance.
    EXPECT_NEAR(flat_distance_nm({59, 17}, {59.5, 18}), 60 * std::hypot(0.5, std::cos(59 * simulator_pi / 180)), 1e-9);
}

TEST(FlatEarth, BearingsClockwiseFromNorth) {
    const GeoPoint centre{46, 14};
    EXPECT_NEAR(bearing_degrees(centre, {47, 14}), 0, 1e-12);
    EXPECT_NEAR(bearing_degrees(centre, {46, 15}), 90, 1e-12);
    EXPECT_NEAR(bearing_degrees(centre, {45, 14}), 180, 1e-12);
    // West is 270, not -90: bearings are given from 0 up to 360.
    EXPECT_NEAR(bearing_degrees(centre, {46, 13}), 270, 1e-12);
    EXPECT_NEAR(bearing_degrees(centre, point_at(centre, 123.4, 7)), 123.4, 1e-9);
    EXPECT_NEAR(bearing_degrees(centre, point_at(centre, 359.9, 7)), 359.9, 1e-9);
    // A point has no direction to itself; the answer is a plain 0 rather than something undefined.
    EXPECT_EQ(bearing_degrees(centre, centre), 0);
}

TEST(FlatEarth, SweepFollowsTheDirection) {
    struct Case {
        double from, to;
        bool clockwise;
        double sweep;
    };
    // The sweep is positive whichever way it goes. Clockwise from 320 to 200 passes north: 200 -
    // 320 + 360 = 240. Equal bearings sweep nothing, but bearings written 360 apart sweep the full
    // circle, so 0 to 360 must not fold to 0.
    const Case cases[] = {{270, 290, true, 20},  {320, 200, true, 240}, {200, 90, false, 110}, {200, 90, true, 250},
                          {0, 360, true, 360},   {90, 90, true, 0},     {-90, 90, true, 180},  {10, 370, false, 360},
                          {350, 10, true, 20},   {10, 350, false, 20}};
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(swept_degrees(c.from, c.to, c.clockwise), c.sweep) << c.from << " " << c.to << " " << c.clockwise;
    }
}

TEST(FlatEarth, AnArcKeepsItsRadiusAndEndsWhereItShould) {
    const GeoPoint centre{58.4, 15.5};
    // The third argument is the signed sweep, not the end bearing, and the last two are the radius
    // at the start and at the end. This arc begins north and ends at 0 + 90, due east.
    const std::vector<GeoPoint> arc = arc_points(centre, 0, 90, 10, 10);
    ASSERT_GE(arc.size(), 3u);
    EXPECT_NEAR(arc.front().latitude, 58.4 + 10.0 / 60, 1e-12);
    EXPECT_NEAR(arc.front().longitude, 15.5, 1e-12);
    EXPECT_NEAR(arc.back().latitude, 58.4, 1e-12);
    EXPECT_NEAR(arc.back().longitude, 15.5 + 10 / (60 * std::cos(58.4 * simulator_pi / 180)), 1e-12);
    for (size_t i = 0; i < arc.size(); ++i) {
        EXPECT_NEAR(flat_distance_nm(centre, arc[i]), 10, 1e-9);
        if (i > 0) {
            // Each chord keeps within a thousandth of a mile of the arc.
            const GeoPoint middle{(arc[i - 1].latitude + arc[i].latitude) / 2, (arc[i - 1].longitude + arc[i].longitude) / 2};
            // A chord strays furthest from its arc at its middle, so checking the middle covers
            // the whole chord. The extra 1e-12 is for rounding.
            EXPECT_LE(10 - flat_distance_nm(centre, middle), 0.001 + 1e-12);
        }
    }
    // A radius that changes from one end to the other, and an arc the other way round.
    const std::vector<GeoPoint> spiral = arc_points(centre, 90, -90, 4, 8);
    // The spiral starts at bearing 90 and sweeps -90, so it ends at 0, due north, while its radius
    // grows from 4 to 8 miles.
    EXPECT_NEAR(flat_distance_nm(centre, spiral.front()), 4, 1e-9);
    EXPECT_NEAR(flat_distance_nm(centre, spiral.back()), 8, 1e-9);
    EXPECT_NEAR(bearing_degrees(centre, spiral.back()), 0, 1e-9);
    // The middle point of the list lies near the middle of the sweep, 45. It may be off by part of
    // a step, hence the tolerance of one degree.
    EXPECT_NEAR(bearing_degrees(centre, spiral[spiral.size() / 2]), 45, 1);
}

TEST(FlatEarth, ACircleBeginsDueNorthAndGoesClockwise) {
    const GeoPoint centre{-33.9, 151.2};
    const std::vector<GeoPoint> circle = circle_points(centre, 25, 7);
    // The number of points is a multiple of the last argument, 7 here, and at least 36, which
    // keeps the steps at 10 degrees or less.
    EXPECT_EQ(circle.size() % 7, 0u);
    ASSERT_GE(circle.size(), 36u);
    for (const GeoPoint& point : circle) EXPECT_NEAR(flat_distance_nm(centre, point), 25, 1e-9);
    EXPECT_NEAR(bearing_degrees(centre, circle[0]), 0, 1e-9);
    EXPECT_GT(bearing_degrees(centre, circle[1]), 0);
    // Together with the check above this fixes the direction: an anticlockwise circle would have
    // its second point just below 360.
    EXPECT_LT(bearing_degrees(centre, circle[1]), 10);
    EXPECT_GT(bearing_degrees(centre, circle.back()), 350);  // the last comes just before north again
}

}  // namespace
