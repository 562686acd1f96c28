#include "layers/next_waypoint.h"

#include <tuple>

#include "route_fixture.h"

namespace {

using testing::ElementsAre;
using testing::StartsWith;

class NextWaypointTest : public RouteTest {
protected:
    // A leg from 10 N 20 E to 11 N 20 E with a cosine of latitude of exactly 0.5, so that the
    // squared distances come out exact.
    void lay_exact_leg() {
        aircraft.cos_lat = 0.5f;
        for (const auto& [name, latitude] : {std::pair{"P", 10.0f}, std::pair{"N", 11.0f}, std::pair{"M", 12.0f}}) {
            Waypoint& waypoint = waypoint_table.entries[waypoint_table.count];
            waypoint.name = name;
            waypoint.latitude = latitude;
            waypoint.longitude = 20;
            route.entry_name[route.count] = name;
            route.waypoint_index[route.count++] = waypoint_table.count++;
        }
        route.active_entry = 1;
        route.loaded = true;
    }
};

TEST_F(NextWaypointTest, ShowsTheNameAndDistanceOfTheActiveEntry) {
    add_four_entries();
    draw_next_waypoint();
    EXPECT_THAT(drawn(), ElementsAre(traced_text(text_place::next_waypoint, "WP1 D  3.0")));
    EXPECT_NEAR(next_distance_nm, 3.0, 1e-4);
    EXPECT_EQ(route.active_entry, 1);
}

TEST_F(NextWaypointTest, OnThePerpendicularThroughTheWaypointTheLegStays) {
    lay_exact_leg();
    aircraft.latitude = 11;
    aircraft.longitude = 21;
    draw_next_waypoint();
    EXPECT_EQ(route.active_entry, 1);
}

TEST_F(NextWaypointTest, PastThePerpendicularTheNextLegBecomesActiveAfterTheReadout) {
    lay_exact_leg();
    aircraft.latitude = 11.01f;
    aircraft.longitude = 25;  // far off to the side
    draw_next_waypoint();
    EXPECT_THAT(drawn(), ElementsAre(StartsWith("text 0 236 \"N D")));
    EXPECT_EQ(route.active_entry, 2);
    // The last entry is active now: it stays, however far the aircraft flies past it.
    aircraft.latitude = 30;
    draw_next_waypoint();
    EXPECT_EQ(route.active_entry, 2);
}

TEST_F(NextWaypointTest, ItsTestOfAnyEntryIsTheOneItMovesOnBy) {
    lay_exact_leg();
    aircraft.longitude = 21;
    // On the perpendicular through N, not past it; then past it, and past M, the last entry, too.
    for (const auto& [latitude, past_n, past_m] : {std::tuple{11.0f, false, false}, std::tuple{11.01f, true, false},
                                                   std::tuple{12.01f, true, true}}) {
        aircraft.latitude = latitude;
        EXPECT_EQ(has_passed_route_entry(1), past_n) << latitude;
        EXPECT_EQ(has_passed_route_entry(2), past_m) << latitude;
    }
    aircraft.latitude = 11.01f;
    draw_next_waypoint();
    EXPECT_EQ(route.active_entry, 2);
}

TEST_F(NextWaypointTest, ARouteOfOneEntryShowsThatWaypointAndNeverAdvances) {
    add_entry("ONLY", 2, 0);
    draw_next_waypoint();
    EXPECT_THAT(drawn(), ElementsAre(traced_text(text_place::next_waypoint, "ONLY D  2.0")));
    EXPECT_EQ(route.active_entry, 1);
}

}  // namespace
