/*
 * Puts waypoints and obstacles into the shared table, draws the layer and compares the recorded
 * trace with pixels worked out by hand from the projected base point. Ordinary waypoints give a
 * square and a name, obstacles a two-line tent whose colour and tip depend on the aircraft's
 * altitude. The trace and the table both build up within a test, so a second scene needs both
 * cleared. Where the colour left behind matters, a test draws a line of its own afterwards and
 * reads the colour from it.
 */
#include "layers/waypoint_layer.h"

#include "data/waypoints.h"
#include "layer_fixture.h"
#include "view/projection.h"

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

class WaypointLayerTest : public LayerTest {
protected:
    void SetUp() override {
        LayerTest::SetUp();
        // Set after the base set-up so that it stands. The obstacle heights and shares below are
        // reckoned against these 1000 ft.
        aircraft.altitude_ft = 1000;
    }

    // A waypoint 2 NM ahead of the aircraft.
    static Waypoint& add_waypoint_ahead(const char* name, int32_t kind, float altitude_ft = 0) {
        // The reference is to the table's own slot, so a test can still move the waypoint after
        // adding it.
        Waypoint& waypoint = waypoint_table.entries[waypoint_table.count++];
        waypoint.name = name;
        waypoint.latitude = north_of_aircraft(2);
        waypoint.longitude = aircraft.longitude;
        waypoint.kind = kind;
        waypoint.altitude_ft = altitude_ft;
        return waypoint;
    }

    // Where the waypoint ahead lands on the screen.
    static std::pair<int32_t, int32_t> base_pixel() {
        // Must use the same 2 NM and longitude as add_waypoint_ahead, or the expected pixels no
        // longer belong to the waypoint drawn.
        project_point(aircraft.longitude, north_of_aircraft(2));
        return {x_to_pixel(perspective_point.x), y_to_pixel(perspective_point.y)};
    }
};

TEST_F(WaypointLayerTest, AWaypointIsASquareWithItsNameBeside) {
    add_waypoint_ahead("WPA", kind_a);
    const auto [px, py] = base_pixel();
    draw_waypoint_layer();
    auto line = [](int x0, int y0, int x1, int y1) {
        return "line " + std::to_string(x0) + " " + std::to_string(y0) + " " + std::to_string(x1) + " " +
               std::to_string(y1) + " 0 0 0 copy";
    };
    // The order counts: the square starts at its lower right corner and runs clockwise on the
    // screen, 3 pixels either side of the centre, and the name comes last.
    EXPECT_THAT(drawn(), ElementsAre(line(px + 3, py + 3, px - 3, py + 3), line(px - 3, py + 3, px - 3, py - 3),
                                     line(px - 3, py - 3, px + 3, py - 3), line(px + 3, py - 3, px + 3, py + 3),
                                     "text " + std::to_string(px + 5) + " " + std::to_string(py - 6) + " \"WPA\""));
}

TEST_F(WaypointLayerTest, AWaypointOfUnknownKindIsDrawnLikeAnyOther) {
    add_waypoint_ahead("WPB", kind_none);
    draw_waypoint_layer();
    EXPECT_EQ(drawn().size(), 5u);
}

TEST_F(WaypointLayerTest, WaypointsAbeamOrBehindAreNotDrawnButFarToTheSideAre) {
    add_waypoint_ahead("ABEAM", kind_a).latitude = aircraft.latitude;
    add_waypoint_ahead("BEHIND", kind_a).latitude = north_of_aircraft(-1);
    draw_waypoint_layer();
    EXPECT_THAT(drawn(), IsEmpty());

    Waypoint& side = add_waypoint_ahead("SIDE", kind_a);
    side.latitude = north_of_aircraft(0.1);
    side.longitude = east_of_aircraft(30);
    draw_waypoint_layer();
    // The first two waypoints are still in the table and add nothing, so these are the four sides
    // and the name of SIDE alone.
    EXPECT_EQ(drawn().size(), 5u);
}

TEST_F(WaypointLayerTest, AnEmptyTableStillSetsBlack) {
    // Red beforehand, so the black line below can only come from the layer setting the colour
    // itself.
    set_colour(255, 0, 0);
    draw_waypoint_layer();
    move_to_pixel(0, 0);
    line_to_pixel(1, 1);
    EXPECT_THAT(drawn(), ElementsAre("line 0 0 1 1 0 0 0 copy"));
}

struct ObstacleCase {
    float obstacle_ft;
    bool drawn;
    const char* colour;
};

// WithParamInterface adds just the parameter. TestWithParam would bring in a second testing::Test
// base beside the fixture's.
class ObstacleTest : public WaypointLayerTest, public testing::WithParamInterface<ObstacleCase> {};

TEST_P(ObstacleTest, IsDrawnAgainstTheAircraftsAltitude) {
    const ObstacleCase c = GetParam();
    add_waypoint_ahead("MAST", kind_obstacle, c.obstacle_ft);
    draw_waypoint_layer();
    const std::vector<std::string> lines = drawn();
    if (!c.drawn) {
        EXPECT_THAT(lines, IsEmpty());
        return;
    }
    ASSERT_EQ(lines.size(), 2u);  // a tent, and no name
    EXPECT_EQ(parse_line(lines[0]).colour, c.colour);
    EXPECT_EQ(parse_line(lines[1]).colour, c.colour);
}

// With the aircraft at 1000 ft, an obstacle 500 ft below is skipped, one 250 ft below is black and
// one 249 ft below is red. Higher ones stay red, even 2000 ft above.
INSTANTIATE_TEST_SUITE_P(BelowNearAndAbove, ObstacleTest,
                         testing::Values(ObstacleCase{400, false, ""}, ObstacleCase{500, false, ""},
                                         ObstacleCase{750, true, "0 0 0 copy"}, ObstacleCase{751, true, "255 0 0 copy"},
                                         ObstacleCase{1000, true, "255 0 0 copy"},
                                         ObstacleCase{3000, true, "255 0 0 copy"}));

TEST_F(WaypointLayerTest, AnObstacleBelowReachesUpTowardsTheHorizonByItsShareOfTheAltitude) {
    add_waypoint_ahead("MAST", kind_obstacle, 900);
    const auto [px, py] = base_pixel();
    draw_waypoint_layer();
    // Row 28 is the horizon and rows grow downwards. int() drops the fraction: a base on row 128
    // would put the tip on row 118.
    const int top = int(28 + 0.9 * (py - 28));
    EXPECT_THAT(drawn(), ElementsAre("line " + std::to_string(px + 3) + " " + std::to_string(py) + " " +
                                         std::to_string(px) + " " + std::to_string(top) + " 255 0 0 copy",
                                     "line " + std::to_string(px) + " " + std::to_string(top) + " " +
                                         std::to_string(px - 3) + " " + std::to_string(py) + " 255 0 0 copy"));
}

TEST_F(WaypointLayerTest, AnObstacleAtOrAboveTheAircraftReachesAboveTheHorizon) {
    add_waypoint_ahead("TOWER", kind_obstacle, 1000);
    const auto [px, py] = base_pixel();
    draw_waypoint_layer();
    const std::vector<std::string> lines = drawn();
    ASSERT_FALSE(lines.empty());
    // The first line runs from the right foot to the tip, so its y1 is the tip. Equal altitude
    // already counts as above: a base on row 128 would give int(28 - 10) = 18.
    EXPECT_EQ(parse_line(lines[0]).y1, int(28 - 0.1 * (py - 28)));
}

TEST_F(WaypointLayerTest, AnObstacleBelowAnAircraftAtZeroFeetReachesTheHorizon) {
    aircraft.altitude_ft = 0;
    // 100 ft below, so near enough to be drawn, but a share of an altitude of zero would mean
    // dividing by zero. The tip is expected on the horizon row instead.
    add_waypoint_ahead("PIT", kind_obstacle, -100);
    draw_waypoint_layer();
    const std::vector<std::string> lines = drawn();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(parse_line(lines[0]).y1, 28);
}

TEST_F(WaypointLayerTest, ColourIsBlackAgainAfterARedObstacleAndKeptAfterASkippedOne) {
    add_waypoint_ahead("TOWER", kind_obstacle, 2000);
    add_waypoint_ahead("WPA", kind_a);
    draw_waypoint_layer();
    const std::vector<std::string> lines = drawn();
    ASSERT_GE(lines.size(), 3u);  // the tower's tent, then WPA's square
    EXPECT_EQ(parse_line(lines[2]).colour, "0 0 0 copy");

    waypoint_table = {};
    capture.clear();
    // 1000 ft below the aircraft, so skipped. The colour must still be the layer's black.
    add_waypoint_ahead("LOW", kind_obstacle, 0);
    draw_waypoint_layer();
    move_to_pixel(0, 0);
    line_to_pixel(1, 1);
    EXPECT_THAT(drawn(), ElementsAre("line 0 0 1 1 0 0 0 copy"));
}

}  // namespace
