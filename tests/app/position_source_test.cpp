// The tick's position from outside: a recorded flight at the tick's clock, the newest fix of a
// live receiver, dead reckoning without one, and the pilot's command that takes over from either.
#include "app/position_source.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "app/commands.h"
#include "app/flight_controls.h"
#include "app/flight_day.h"
#include "data/waypoints.h"
#include "dialog_fixture.h"
#include "sim/aircraft.h"
#include "sim/flight_phase.h"
#include "support/nmea_sentence.h"

namespace {

using testing::Contains;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

// A recorded flight due east along 58 N at about 90 kt: a fix every 2 s from 12:00:00.5, the time
// with a fraction, over the time the test needs.
positions::RecordedFlight eastward_flight(int fixes, double first_time_s = 43200.5) {
    positions::RecordedFlight flight;
    flight.day = 1234;
    for (int i = 0; i < fixes; ++i) {
        flight.fixes.push_back({first_time_s + 2.0 * i, 58.0 + 0.00001 * i, 15.0 + 0.001 * i, 1000.0 + 3.0 * i});
    }
    return flight;
}

// The fix's position at a clock, interpolated as a replay must, written out here on its own.
struct Expected {
    double latitude, longitude, altitude_ft;
};

Expected between_fixes(const positions::RecordedFlight& flight, double clock) {
    const auto& f = flight.fixes;
    for (size_t i = 0; i + 1 < f.size(); ++i) {
        if (f[i].time_s <= clock && clock < f[i + 1].time_s) {
            const double share = (clock - f[i].time_s) / (f[i + 1].time_s - f[i].time_s);
            return {f[i].latitude + (f[i + 1].latitude - f[i].latitude) * share,
                    f[i].longitude + (f[i + 1].longitude - f[i].longitude) * share,
                    f[i].altitude_ft + (f[i + 1].altitude_ft - f[i].altitude_ft) * share};
        }
    }
    return {f.back().latitude, f.back().longitude, f.back().altitude_ft};
}

// The state's float after the step's own forms and normalisation: whole degrees and minutes, back.
float normalised(double value) {
    const float stored = static_cast<float>(value);
    const int32_t degrees = static_cast<int32_t>(stored);
    const float minutes = static_cast<float>((stored - double(degrees)) * 60);
    return static_cast<float>(minutes / 60.0 + degrees);
}

class ReplayTest : public DialogTest {
protected:
    void start(positions::RecordedFlight flight) {
        write_flight(dir);  // a simul.txt that a replay must not read
        replay_recorded_flight(flight, "flight.igc");
        recorded = std::move(flight);
        open_dialog();
    }

    positions::RecordedFlight recorded;
};

TEST_F(ReplayTest, StartsStandingAtTheFirstFixWithItsWholeSecondsAndFliesItsPositionsAtEveryTick) {
    start(eastward_flight(40));
    EXPECT_EQ(aircraft.latitude, 58.0f);
    EXPECT_EQ(aircraft.longitude, 15.0f);
    EXPECT_EQ(aircraft.altitude_ft, 1000.0f);
    EXPECT_EQ(aircraft.ground_speed_kt, 0.0f);
    EXPECT_EQ(aircraft.clock_s, 43200);
    EXPECT_EQ(flight_day, 1234);
    for (int tick_number = 1; tick_number <= 19; ++tick_number) {
        ASSERT_EQ(tick(), 0);
        const double clock = 43200 + 4.0 * tick_number;
        const Expected at = between_fixes(recorded, clock);
        EXPECT_EQ(aircraft.clock_s, int32_t(clock));
        EXPECT_EQ(aircraft.latitude, normalised(at.latitude)) << tick_number;
        EXPECT_EQ(aircraft.longitude, normalised(at.longitude)) << tick_number;
        EXPECT_NEAR(aircraft.altitude_ft, at.altitude_ft, 1e-3);
        // 0.002 degrees of longitude at 58 N and 0.00002 of latitude every 4 s: 0.0636 NM, nearly
        // east; the first tick flies 3.5 s of it, from the first fix's time to the clock.
        const double share = tick_number == 1 ? 3.5 / 4 : 1;
        EXPECT_NEAR(aircraft.ground_speed_kt, 57.2 * share, 0.5) << tick_number;
        EXPECT_NEAR(aircraft.track_rad, 1.5519, 0.004) << tick_number;
    }
    // The last fix is at 43278.5: tick 19's clock, 43276, is the last before it; tick 20's would be
    // after it, and ends the run without a step or a picture.
    capture.clear();
    const AircraftState before = aircraft;
    EXPECT_TRUE(replay_is_over());
    EXPECT_EQ(tick(), 0);
    EXPECT_THAT(capture.lines(), IsEmpty());
    EXPECT_FALSE(fake_window.timer_period_ms.has_value());
    EXPECT_FALSE(fake_window.dialog_result.has_value());
    EXPECT_EQ(tick_count, 19);
    EXPECT_EQ(aircraft.clock_s, before.clock_s);
    EXPECT_EQ(position_source_notice(), "the replay has ended");
}

TEST_F(ReplayTest, ATickOnAFixTimeTakesThatFixAndAGapIsInterpolated) {
    positions::RecordedFlight flight;
    flight.fixes = {{100, 10, 20, 0}, {104, 10.004, 20.004, 400}, {160, 10.06, 20.06, 400}, {200, 10.1, 20.1, 0}};
    start(flight);
    tick();
    EXPECT_EQ(aircraft.latitude, normalised(10.004));
    EXPECT_NEAR(aircraft.altitude_ft, 400, 1e-3);
    for (int i = 2; i <= 9; ++i) tick();
    // Clock 136, within the gap from 104 to 160.
    EXPECT_EQ(aircraft.clock_s, 136);
    EXPECT_EQ(aircraft.latitude, normalised(10.004 + (10.06 - 10.004) * (32.0 / 56)));
}

TEST_F(ReplayTest, HasNoCountdownAndNoAutomaticQuit) {
    start(eastward_flight(4500));  // 2 h 30 min
    for (int i = 0; i < 2200; ++i) tick();
    EXPECT_FALSE(fake_window.dialog_result.has_value());
    EXPECT_THAT(texts(), Not(Contains(HasSubstr("Will quit"))));
    EXPECT_EQ(tick_count, 2200);
}

TEST_F(ReplayTest, ATurnOfThePilotTakesOverAndTheAircraftFliesOnByDeadReckoning) {
    start(eastward_flight(40));
    for (int i = 0; i < 5; ++i) tick();
    const float track_before = aircraft.track_rad;
    command(control::turn_left);
    EXPECT_EQ(position_source_notice(), "taken over from the replay");
    EXPECT_LT(aircraft.track_rad, track_before);
    // Where dead reckoning takes it from here, on the track turned left.
    const AircraftState flown = state_after(aircraft, tick_period_ms);
    tick();
    EXPECT_EQ(aircraft.latitude, flown.latitude);
    EXPECT_EQ(aircraft.longitude, flown.longitude);
    EXPECT_EQ(aircraft.clock_s, 43224);
    // Beyond the recorded flight it flies on; the simulator's own flight ends by itself, this does not.
    for (int i = 0; i < 40; ++i) tick();
    EXPECT_FALSE(replay_is_over());
    EXPECT_EQ(tick_count, 46);
    EXPECT_FALSE(quits_by_itself());
}

TEST_F(ReplayTest, ZoomAndTheAutopilotsOwnPressesNeverTakeOver) {
    // A route ahead and to the left of the recorded flight, flown once the replay is airborne.
    dir.write("B_left.txt", "START\nNORTH\n");
    positions::RecordedFlight flight = eastward_flight(60);
    start(flight);
    dir.write("waypoints.txt", "START 58.0 15.0 A\nNORTH 58.5 15.0 A\n");
    load_waypoints();
    fake_window.open_file_answers.push_back("B_left.txt");
    command(control::route);
    command(control::zoom_in);
    command(control::autopilot);
    fake_window.sent_commands.clear();
    for (int i = 0; i < 20; ++i) tick();
    ASSERT_TRUE(airborne);
    EXPECT_THAT(fake_window.sent_commands, Contains(control::turn_left));
    EXPECT_EQ(position_source_notice(), "");
    const Expected at = between_fixes(recorded, 43200 + 4.0 * 20);
    EXPECT_EQ(aircraft.latitude, normalised(at.latitude));
    EXPECT_EQ(aircraft.longitude, normalised(at.longitude));
}

std::string fix_at(const std::string& time, const std::string& latitude, const std::string& longitude,
                   const std::string& date = "140603", const std::string& altitude_m = "") {
    std::string sentences;
    if (!altitude_m.empty()) {
        sentences += nmea_sentence("GPGGA," + time + "," + latitude + "," + longitude + ",1,08,1.0," + altitude_m +
                              ",M,0.0,M,,");
    }
    return sentences + nmea_sentence("GPRMC," + time + ",A," + latitude + "," + longitude + ",90.0,90.0," + date + ",,,A");
}

class FollowTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        write_flight(dir);
        follow_receiver("tcp:127.0.0.1:4000");
        open_dialog();
    }
};

TEST_F(FollowTest, TheFirstFixPlacesTheAircraftStandingAndTheNextOnesAreFlown) {
    EXPECT_EQ(position_source_notice(), "tcp:127.0.0.1:4000: no fix yet");
    // Before the first fix the aircraft flies by dead reckoning from simul.txt.
    tick();
    EXPECT_EQ(aircraft.clock_s, 36004);
    EXPECT_NEAR(aircraft.ground_speed_kt, 120, 0.5);

    hand_arrived_stream(fix_at("093000.00", "5824.000,N", "01530.000,E", "140603", "300.0"));
    tick();
    EXPECT_EQ(aircraft.latitude, normalised(58.4));
    EXPECT_EQ(aircraft.longitude, normalised(15.5));
    EXPECT_NEAR(aircraft.altitude_ft, 300 / 0.3048, 1e-3);
    EXPECT_EQ(aircraft.ground_speed_kt, 0.0f);
    EXPECT_EQ(aircraft.track_rad, 0.15f);
    EXPECT_EQ(aircraft.clock_s, 34200);
    EXPECT_EQ(flight_day, *positions::day_of({2003, 6, 14}));
    EXPECT_EQ(position_source_notice(), "following tcp:127.0.0.1:4000");

    // Of what arrived in a tick, the newest fix counts; without an altitude the one before stays.
    hand_arrived_stream(fix_at("093002.00", "5824.010,N", "01530.000,E") +
                        fix_at("093004.00", "5824.020,N", "01530.000,E"));
    tick();
    EXPECT_EQ(aircraft.latitude, normalised(58.4 + 0.02 / 60));
    EXPECT_EQ(aircraft.clock_s, 34204);
    EXPECT_NEAR(aircraft.altitude_ft, 300 / 0.3048, 1e-3);
    // 0.02 minutes of latitude in a tick of 4 s: 18 kt, due north.
    EXPECT_NEAR(aircraft.ground_speed_kt, 18, 0.1);
    EXPECT_NEAR(aircraft.track_rad, 6.28318, 1e-5);
}

TEST_F(FollowTest, WithoutANewFixTheAircraftDeadReckonsAndTheClockNeverGoesBack) {
    hand_arrived_stream(fix_at("093000.00", "5824.000,N", "01530.000,E"));
    tick();
    hand_arrived_stream(fix_at("093004.00", "5824.020,N", "01530.000,E"));
    tick();
    // No fix: dead reckoning at the speed and track the last step gave, the clock on by 4 s.
    const AircraftState reckoned = state_after(aircraft, tick_period_ms);
    tick();
    EXPECT_EQ(aircraft.latitude, reckoned.latitude);
    EXPECT_EQ(aircraft.clock_s, 34208);
    EXPECT_EQ(position_source_notice(), "tcp:127.0.0.1:4000: no fix since 09:30:04");
    EXPECT_EQ(position_source_notice(true), "tcp:127.0.0.1:4000 is gone, tried again: no fix since 09:30:04");
    // A fix older than the last one taken is passed over: the aircraft dead-reckons on.
    hand_arrived_stream(fix_at("093003.00", "5823.000,N", "01530.000,E"));
    tick();
    EXPECT_EQ(aircraft.clock_s, 34212);
    EXPECT_GT(aircraft.latitude, 58.4);
    // A fix later than the last one, but earlier than the clock that dead reckoning reached, is
    // taken; the clock stays where it was.
    hand_arrived_stream(fix_at("093006.00", "5824.040,N", "01530.000,E"));
    tick();
    EXPECT_EQ(aircraft.latitude, normalised(58.4 + 0.04 / 60));
    EXPECT_EQ(aircraft.clock_s, 34212);
    EXPECT_EQ(position_source_notice(), "following tcp:127.0.0.1:4000");
}

TEST_F(FollowTest, AFlightAcrossTheDateLineAndMidnightGoesOnTheShorterWay) {
    hand_arrived_stream(fix_at("235958.00", "0000.000,N", "17959.990,E", "311299"));
    tick();
    hand_arrived_stream(fix_at("000002.00", "0000.000,N", "17959.990,W", "010100"));
    tick();
    EXPECT_EQ(aircraft.longitude, normalised(180 + 0.01 / 60));
    EXPECT_EQ(aircraft.clock_s, 86402);
    EXPECT_NEAR(aircraft.ground_speed_kt, 18, 1);  // floats 0.00002 degrees apart near 180
    // A fix without its date on the day after: the time of day goes on into the next day too.
    hand_arrived_stream(nmea_sentence("GPRMC,000006.00,A,0000.000,N,17959.970,W,1.0,90.0,,,,A"));
    tick();
    EXPECT_EQ(aircraft.clock_s, 86406);
}

TEST_F(FollowTest, ACommandOfThePilotTakesOverAndTheReceiverIsNoLongerFollowed) {
    hand_arrived_stream(fix_at("093000.00", "5824.000,N", "01530.000,E"));
    tick();
    EXPECT_TRUE(following_receiver());
    command(control::speed_up);
    EXPECT_FALSE(following_receiver());
    EXPECT_EQ(aircraft.ground_speed_kt, 10.0f);
    EXPECT_EQ(position_source_notice(), "taken over from tcp:127.0.0.1:4000");
    hand_arrived_stream(fix_at("093004.00", "5830.000,N", "01530.000,E"));
    tick();
    EXPECT_NEAR(aircraft.ground_speed_kt, 10, 0.1);
    EXPECT_LT(aircraft.latitude, 58.41);
}

}  // namespace
