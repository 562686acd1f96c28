// Zones around the aircraft on the simulator's flat-earth plane: inside by the even-odd rule and
// the vertical limits, and the distance along the track to the airspace ahead.
#include "positions/airspace.h"

#include <gtest/gtest.h>

#include <cmath>

#include "sim/aircraft.h"
#include "sim/trig.h"

namespace {

using positions::PlaneOrigin;

Zone zone_of(std::initializer_list<std::pair<float, float>> vertices, int32_t lower = 0, int32_t upper = 2000) {
    Zone zone;
    for (const auto& [latitude, longitude] : vertices) {
        zone.vertex_lat[static_cast<size_t>(zone.vertex_count)] = latitude;
        zone.vertex_lon[static_cast<size_t>(zone.vertex_count)] = longitude;
        ++zone.vertex_count;
    }
    zone.lower_limit_ft = lower;
    zone.upper_limit_ft = upper;
    return zone;
}

// The aircraft as the simulator places it: its cos_lat the float of the step's cosine.
PlaneOrigin aircraft_at(float latitude, float longitude) {
    return {latitude, longitude, static_cast<float>(trig::cos(latitude * pi_approx / 180))};
}

// A square of 0.1 degrees of latitude a side, at 60 N.
const Zone square = zone_of({{60.0f, 10.0f}, {60.1f, 10.0f}, {60.1f, 10.2f}, {60.0f, 10.2f}});

TEST(Airspace, InsideIsWithinTheOutlineAndTheLimits) {
    EXPECT_TRUE(positions::is_inside_zone(square, aircraft_at(60.05f, 10.1f), 1000));
    EXPECT_TRUE(positions::is_inside_zone(square, aircraft_at(60.05f, 10.1f), 0));     // the limits count
    EXPECT_TRUE(positions::is_inside_zone(square, aircraft_at(60.05f, 10.1f), 2000));
    EXPECT_FALSE(positions::is_inside_zone(square, aircraft_at(60.05f, 10.1f), 2000.5));
    EXPECT_FALSE(positions::is_inside_zone(square, aircraft_at(60.05f, 10.1f), -0.5));
    EXPECT_FALSE(positions::is_inside_zone(square, aircraft_at(60.05f, 10.25f), 1000));
    EXPECT_FALSE(positions::is_inside_zone(square, aircraft_at(59.95f, 10.1f), 1000));
    // Fewer than 3 vertices have no inside.
    EXPECT_FALSE(positions::is_inside_outline(zone_of({{60.0f, 10.0f}, {60.1f, 10.2f}}), aircraft_at(60.05f, 10.1f)));
}

TEST(Airspace, TheOutlineIsEvenOddOnThePlaneAroundTheAircraft) {
    // A star of five points crossing itself: its centre is outside by the even-odd rule, a point's
    // tip inside.
    const Zone star = zone_of({{61.0f, 10.0f}, {59.2f, 11.2f}, {60.4f, 8.4f}, {60.4f, 11.6f}, {59.2f, 8.8f}});
    EXPECT_FALSE(positions::is_inside_outline(star, aircraft_at(60.0f, 10.0f)));
    EXPECT_TRUE(positions::is_inside_outline(star, aircraft_at(60.8f, 10.0f)));
    // A vertex on the aircraft's east line: its edges count as lying above it only when above, so a
    // line through a vertex is crossed once, not twice.
    const Zone diamond = zone_of({{60.0f, 10.1f}, {60.1f, 10.2f}, {60.0f, 10.3f}, {59.9f, 10.2f}});
    EXPECT_FALSE(positions::is_inside_outline(diamond, aircraft_at(60.0f, 10.0f)));
    EXPECT_TRUE(positions::is_inside_outline(diamond, aircraft_at(60.0f, 10.2f)));
}

TEST(Airspace, ALongitudeDifferenceIsNotWrapped) {
    // As on the map: a zone seen from an aircraft whose longitude has wound once round the earth
    // lies 360 degrees away.
    const Zone east = zone_of({{59.9f, 10.5f}, {60.1f, 10.5f}, {60.1f, 10.6f}, {59.9f, 10.6f}});
    EXPECT_TRUE(positions::is_inside_outline(east, aircraft_at(60.0f, 10.55f)));
    PlaneOrigin wound = aircraft_at(60.0f, 10.55f);
    wound.longitude += 360;
    EXPECT_FALSE(positions::is_inside_outline(east, wound));
}

TEST(Airspace, TheRayAlongTheTrackEntersTheOutlineAtItsFirstCrossing) {
    // Due north of the aircraft, 0.05 degrees of latitude (3 NM) away.
    const PlaneOrigin below = aircraft_at(59.95f, 10.1f);
    const std::optional<double> north = positions::distance_to_outline_nm(square, below, 6.28318f, 20);
    ASSERT_TRUE(north);
    EXPECT_NEAR(*north, (60.0 - double(59.95f)) * 60, 1e-9);
    EXPECT_FALSE(positions::distance_to_outline_nm(square, below, 6.28318f, 2.9));  // beyond the length
    EXPECT_FALSE(positions::distance_to_outline_nm(square, below, 3.14159f, 100));  // behind the aircraft
    // East: the plane's x is the longitude difference times cos_lat.
    const PlaneOrigin west = aircraft_at(60.05f, 9.9f);
    const std::optional<double> east = positions::distance_to_outline_nm(square, west, float(3.14159 / 2), 100);
    ASSERT_TRUE(east);
    EXPECT_NEAR(*east, (10.0 - double(9.9f)) * west.cos_lat * 60, 1e-3);
    // Inside already: 0.
    EXPECT_EQ(positions::distance_to_outline_nm(square, aircraft_at(60.05f, 10.1f), 1.0f, 1), 0.0);
    // Fewer than 3 vertices are never entered.
    EXPECT_FALSE(positions::distance_to_outline_nm(zone_of({{60.0f, 10.0f}, {60.1f, 10.2f}}), below, 0.5f, 100));
}

TEST(Airspace, TheRayPassesATouchAtAVertexAndEntersThroughOne) {
    // A diamond whose west vertex lies on the ray's line: a ray due east meets the vertex and goes
    // on inside the diamond; a ray grazing its north vertex only touches it.
    const Zone diamond = zone_of({{60.0f, 10.1f}, {60.1f, 10.2f}, {60.0f, 10.3f}, {59.9f, 10.2f}});
    const PlaneOrigin west = aircraft_at(60.0f, 10.0f);
    const std::optional<double> through = positions::distance_to_outline_nm(diamond, west, float(3.14159 / 2), 100);
    ASSERT_TRUE(through);
    EXPECT_NEAR(*through, 0.1 * west.cos_lat * 60, 1e-3);
    const PlaneOrigin north_west = aircraft_at(60.1f, 10.0f);
    EXPECT_FALSE(positions::distance_to_outline_nm(diamond, north_west, float(3.14159 / 2), 100));
}

}  // namespace
