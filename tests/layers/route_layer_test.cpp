/*
 * Draws a small route into a recorded trace and compares its lines and labels with positions
 * worked out through the same projection functions. A test fills the shared route and waypoint
 * tables, adjusts things such as the active entry or the flight state, calls draw_route_layer and
 * then reads drawn(). The projection leaves its result in globals, so an expectation must read
 * them before the next projection. The arrival-time text is also checked by itself, from seconds
 * to words.
 */
#include "layers/route_layer.h"

#include "layers/next_waypoint.h"
#include "route_fixture.h"
#include "sim/flight_phase.h"
#include "view/projection.h"

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

using RouteLayerTest = RouteTest;

// add_entry leaves active_entry at 1 while the only entry has index 0, so the active entry lies
// past the end of the route. The waypoint is ahead and could be seen, yet neither a line nor a
// label may appear.
TEST_F(RouteLayerTest, ARouteOfOneEntryDrawsNothing) {
    add_entry("WP0", 2, 0);
    draw_route_layer();
    EXPECT_THAT(drawn(), IsEmpty());
}

TEST_F(RouteLayerTest, TheActiveLegAndTheNextAreACorridorTheRestPlainLines) {
    add_four_entries();
    draw_route_layer();
    const std::vector<std::string> lines = only(drawn(), "line");
    ASSERT_EQ(lines.size(), 5u);
    const TracedLine left = parse_line(lines[0]);
    const TracedLine right = parse_line(lines[1]);
    const TracedLine next_left = parse_line(lines[2]);
    const TracedLine next_right = parse_line(lines[3]);
    // The active leg's corridor starts on the abeam line, 0.25 NM either side of the track line.
    EXPECT_EQ(left.y0, 244);
    EXPECT_EQ(right.y0, 244);
    // Offsets are in degrees: 0.25 NM / 60 = 1/240. On the abeam line they go to pixels without a
    // perspective step.
    EXPECT_EQ(x_to_pixel(float(-1.0 / 240)), left.x0);
    EXPECT_EQ(x_to_pixel(float(1.0 / 240)), right.x0);
    // The next leg's corridor goes on from where the active one ends.
    EXPECT_EQ(next_left.x0, left.x1);
    EXPECT_EQ(next_left.y0, left.y1);
    EXPECT_EQ(next_right.x0, right.x1);
    EXPECT_EQ(next_right.y0, right.y1);
    // Then a plain line on to WP3, from WP2 itself.
    project_point(waypoint_table.entries[2].longitude, waypoint_table.entries[2].latitude);
    const TracedLine plain = parse_line(lines[4]);
    EXPECT_EQ(plain.x0, x_to_pixel(perspective_point.x));
    EXPECT_EQ(plain.y0, y_to_pixel(perspective_point.y));
    EXPECT_EQ(plain.colour, "0 0 0 copy");
}

TEST_F(RouteLayerTest, WithTheLastEntryActiveEarlierLegsArePlainAndOnlyItIsLabelled) {
    add_four_entries();
    route.active_entry = 3;
    draw_route_layer();
    // Three legs: two sides for the active corridor and one line for each of the two earlier legs.
    EXPECT_EQ(only(drawn(), "line").size(), 4u);
    const std::vector<std::string> labels = only(drawn(), "text");
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(label_of(labels[0]).substr(0, 4), "WP3 ");
}

TEST_F(RouteLayerTest, AnActiveWaypointBehindGetsNoCorridorButItsLabel) {
    add_four_entries();
    waypoint_table.entries[1].latitude = north_of_aircraft(-0.5);
    draw_route_layer();
    const std::vector<std::string> lines = only(drawn(), "line");
    ASSERT_EQ(lines.size(), 3u);
    // The next leg's corridor starts at the active waypoint of this tick, not at a stale point.
    project_point(waypoint_table.entries[1].longitude, waypoint_table.entries[1].latitude);
    // Copied before the perspective step so that the corridor's half width can be taken off in the
    // plane, where it is still 1/240 degree.
    const ViewPoint active = relative_point;
    apply_perspective(float(active.x - 1.0 / 240), active.y);
    EXPECT_EQ(parse_line(lines[0]).x0, x_to_pixel(perspective_point.x));
    EXPECT_EQ(parse_line(lines[0]).y0, y_to_pixel(perspective_point.y));
    EXPECT_EQ(only(drawn(), "text").size(), 3u);
}

TEST_F(RouteLayerTest, OnTheGroundLabelsShowTheDistanceAlongTheRoute) {
    add_four_entries();
    next_distance_nm = 12.34f;
    draw_route_layer();
    const std::vector<std::string> labels = only(drawn(), "text");
    ASSERT_EQ(labels.size(), 3u);
    // Each label adds the leg into its entry to the distance before it: 12.34, then + 3.2 = 15.54,
    // then + 3.1 = 18.64, shown to one decimal.
    EXPECT_EQ(label_of(labels[0]), "WP1  D  12.3");
    EXPECT_EQ(label_of(labels[1]), "WP2  D  15.5");
    EXPECT_EQ(label_of(labels[2]), "WP3  D  18.6");
    // Beside the entry it names.
    project_point(waypoint_table.entries[1].longitude, waypoint_table.entries[1].latitude);
    EXPECT_EQ(labels[0].substr(0, labels[0].find('"')), "text " + std::to_string(x_to_pixel(perspective_point.x) + 5) +
                                                            " " + std::to_string(y_to_pixel(perspective_point.y) - 6) +
                                                            " ");
}

TEST_F(RouteLayerTest, InTheAirLabelsShowTheEstimatedTimeOfArrival) {
    add_four_entries();
    airborne = true;
    aircraft.ground_speed_kt = 120;
    aircraft.clock_s = 5000;
    next_distance_nm = 0;
    draw_route_layer();
    const std::vector<std::string> labels = only(drawn(), "text");
    ASSERT_EQ(labels.size(), 3u);
    // 5000 s is 1:23:20. WP3 comes 6.3 NM later, 189 s at 120 kt, so 5189 s or 1:26:29. Seconds
    // are dropped, not rounded.
    EXPECT_EQ(label_of(labels[0]), "WP1  1 23");
    EXPECT_EQ(label_of(labels[1]), "WP2  1 24");  // 3.2 NM at 120 kt: 96 s later
    EXPECT_EQ(label_of(labels[2]), "WP3  1 26");
}

TEST_F(RouteLayerTest, StandingStillInTheAirThereIsNoTimeOfArrival) {
    add_four_entries();
    airborne = true;
    next_distance_nm = 5;
    draw_route_layer();
    const std::vector<std::string> labels = only(drawn(), "text");
    ASSERT_FALSE(labels.empty());
    EXPECT_EQ(label_of(labels[0]), "WP1  -- --");
}

TEST_F(RouteLayerTest, ALabelTooLongForItsLineIsCut) {
    add_four_entries();
    // Only the route's own copy of the name changes, so the label must come from there and not
    // from the waypoint table. The expected text stops at 27 characters, which costs the distance
    // its last digit.
    route.entry_name[1] = "ABCDEFGHIJKLMNOPQRS";
    draw_route_layer();
    const std::vector<std::string> labels = only(drawn(), "text");
    ASSERT_FALSE(labels.empty());
    EXPECT_EQ(label_of(labels[0]), "ABCDEFGHIJKLMNOPQRS  D   0.");
}

struct ArrivalCase {
    int32_t seconds;
    const char* text;
};

class ArrivalTimeTest : public testing::TestWithParam<ArrivalCase> {};

TEST_P(ArrivalTimeTest, ShowsHoursAndMinutes) {
    EXPECT_EQ(format_arrival_time(GetParam().seconds), GetParam().text);
}

// Hours run on past 24 and nothing is padded with zeros: 90061 s is 25 h 1 min. A negative time
// reads as an unsigned 32-bit number: -5 becomes 4294967291, which is 1193046 h and 1691 s over,
// so 28 min.
INSTANTIATE_TEST_SUITE_P(Times, ArrivalTimeTest,
                         testing::Values(ArrivalCase{5000, " 1 23"}, ArrivalCase{90061, " 25 1"}, ArrivalCase{0, " 0 0"},
                                         ArrivalCase{-5, " 1193046 28"}));

}  // namespace
