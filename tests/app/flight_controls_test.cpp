// The pilot's controls beside the turn buttons, and the autopilot that presses the turn buttons.
#include <filesystem>
#include <string>

#include "app/commands.h"
#include "app/flight_controls.h"
#include "data/route.h"
#include "dialog_fixture.h"
#include "sim/aircraft.h"
#include "sim/flight_phase.h"

namespace {

using testing::Contains;
using testing::Each;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::AnyOf;

using FlightControlsTest = DialogTest;

struct StepCase {
    uint16_t control_id;
    float before;
    float after;
};

class StepTest : public FlightControlsTest, public testing::WithParamInterface<StepCase> {};

TEST_P(StepTest, StepsTheValueNeverBelowZeroAndShowsItAtOnce) {
    const bool speed = GetParam().control_id == control::speed_up || GetParam().control_id == control::speed_down;
    float& value = speed ? aircraft.ground_speed_kt : aircraft.altitude_ft;
    value = GetParam().before;
    EXPECT_EQ(command(GetParam().control_id), 0);
    EXPECT_EQ(value, GetParam().after);
    const std::string readout = speed ? "GS " + std::to_string(int(GetParam().after)) + "     "
                                      : "ALT " + std::to_string(int(GetParam().after));
    EXPECT_THAT(texts(), Contains(testing::HasSubstr("\"" + readout + "\"")));
}

INSTANTIATE_TEST_SUITE_P(
    Steps, StepTest,
    testing::Values(StepCase{control::speed_up, 110, 120}, StepCase{control::speed_down, 110, 100},
                    StepCase{control::speed_down, 4, 0}, StepCase{control::speed_down, 0, 0},
                    StepCase{control::speed_up, 0, 10}, StepCase{control::climb, 1500, 1600},
                    StepCase{control::descend, 1500, 1400}, StepCase{control::descend, 50, 0},
                    // A value below zero, as a data file may give it, is not raised by a step down.
                    StepCase{control::descend, -50, -50}, StepCase{control::climb, -50, 50}));

// The aircraft at 57.81 N 12.46 E, airborne on track 0 after one tick, and a route of two points.
class AutopilotTest : public FlightControlsTest {
protected:
    void SetUp() override {
        FlightControlsTest::SetUp();
        write_flight(dir);
    }

    // Flies a route from the aircraft's position to a waypoint on that bearing, 20 NM away.
    void fly_toward(double bearing_deg, bool engaged = true) {
        const double distance_deg = 20.0 / 60;
        const double north = distance_deg * std::cos(bearing_deg * 3.141592653589793 / 180);
        const double east = distance_deg * std::sin(bearing_deg * 3.141592653589793 / 180) / 0.5327;
        dir.write("waypoints.txt", "START 57.81 12.46 A\nTARGET " + std::to_string(57.81 + north) + " " +
                                       std::to_string(12.46 + east) + " A\n");
        dir.write("B_target.txt", "START\nTARGET\n");
        open_dialog();
        tick();  // the first movement sets the track and the cosine of the latitude
        fake_window.open_file_answers.push_back("B_target.txt");
        command(control::route);
        airborne = true;
        if (engaged) command(control::autopilot);
        fake_window.sent_commands.clear();
        start_track = aircraft.track_rad;
        tick();
    }

    float start_track = 0;
};

TEST_F(AutopilotTest, TurnsRightAtMostAStandardRateTurnATick) {
    fly_toward(30);
    EXPECT_THAT(fake_window.sent_commands, ElementsAre(control::turn_right, control::turn_right, control::turn_right));
}

TEST_F(AutopilotTest, TurnsLeftByAsManyPressesAsBringTheTrackWithinHalfAStep) {
    fly_toward(-5);  // two left presses leave one degree to the right, within half a right step
    EXPECT_THAT(fake_window.sent_commands, ElementsAre(control::turn_left, control::turn_left));
}

TEST_F(AutopilotTest, LeavesATrackWithinHalfAStepAlone) {
    fly_toward(1);
    EXPECT_THAT(fake_window.sent_commands, IsEmpty());
}

TEST_F(AutopilotTest, GivesNoCommandWhenOffOnTheGroundOrWithoutARoute) {
    fly_toward(30, false);
    EXPECT_THAT(fake_window.sent_commands, IsEmpty());

    command(control::autopilot);
    airborne = false;
    tick();
    EXPECT_THAT(fake_window.sent_commands, IsEmpty());

    airborne = true;
    fake_window.open_file_answers.clear();
    command(control::route);  // cancelled: no route
    tick();
    EXPECT_THAT(fake_window.sent_commands, IsEmpty());
}

// The demo flight, steered by the autopilot from the first tick, flies its whole route.
TEST_F(FlightControlsTest, TheAutopilotFliesTheDemoRouteToItsLastEntry) {
    for (const char* name : {"simul.txt", "waypoints.txt", "zones.txt", "B_tour.txt"}) {
        std::filesystem::copy_file(std::filesystem::path(DEMO_DIR) / name, name);
    }
    open_dialog();
    fake_window.open_file_answers.push_back("B_tour.txt");
    command(control::route);
    command(control::autopilot);
    fake_window.sent_commands.clear();
    while (!fake_window.dialog_result) tick();
    EXPECT_EQ(route.active_entry, route.count - 1);
    EXPECT_THAT(fake_window.sent_commands, Each(AnyOf(control::turn_left, control::turn_right)));
    EXPECT_FALSE(fake_window.sent_commands.empty());
}

}  // namespace
