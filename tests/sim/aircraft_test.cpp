/*
 * Checks how one tick of the simulation moves the aircraft and what it writes back to the shared
 * state. A test sets position, track and speed in the global aircraft record, calls
 * simulation_step and compares the same record afterwards. Track and speed are inputs to a step
 * and are then overwritten with what the movement between float positions measures, so several
 * expected values carry rounding. The last two tests instead project a copy of the state forward
 * by some milliseconds, leaving the global record alone.
 */
#include "sim/aircraft.h"
#include "state/records.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// The aircraft and the tick period are globals, so they are set afresh before each test; otherwise
// one test's clock or altitude would leak into the next.
class AircraftTest : public testing::Test {
protected:
    void SetUp() override {
        reset_records();
        // Expected distances and clock values below rest on this four-second tick.
        tick_period_ms = 4000;
    }

    // Sets four fields only; clock and altitude keep what the reset or an earlier step left.
    static void place(float latitude, float longitude, float track_rad, float ground_speed_kt) {
        aircraft.latitude = latitude;
        aircraft.longitude = longitude;
        aircraft.track_rad = track_rad;
        aircraft.ground_speed_kt = ground_speed_kt;
    }
};

struct BearingCase {
    float east;
    float north;
    double expected;
};

class BearingTest : public testing::TestWithParam<BearingCase> {};

TEST_P(BearingTest, GivesTheBearingOfTheDisplacement) {
    const BearingCase c = GetParam();
    EXPECT_NEAR(bearing_from_components(c.east, c.north), c.expected, 1e-6) << c.east << ", " << c.north;
}

// Bearings run clockwise from north in radians: north-west (-1, 1) is 7/4 of 3.14159, or 5.497782.
// Due north comes out as the full circle, not 0, and no displacement at all gives the same value
// as due west.
INSTANTIATE_TEST_SUITE_P(Quadrants, BearingTest,
                         testing::Values(BearingCase{1, 1, 0.785398}, BearingCase{-1, 1, 5.497782},
                                         BearingCase{1, -1, 2.356192}, BearingCase{-1, -1, 3.926988},
                                         BearingCase{0, 1, 6.28318}, BearingCase{0, -1, 3.14159},
                                         BearingCase{1, 0, 1.570795}, BearingCase{-1, 0, 4.712385},
                                         BearingCase{0, 0, 4.712385}, BearingCase{1, 0.0000005f, 1.570795}));

TEST(Bearing, UsesTheProgramsOwnPiNotTheFullPrecisionOne) {
    EXPECT_EQ(bearing_from_components(0, 1), 6.28318f);
    EXPECT_EQ(bearing_from_components(0, -1), 3.14159f);
    EXPECT_EQ(bearing_from_components(1, 0), 1.5707951f);
    EXPECT_EQ(bearing_from_components(0, 0), 4.7123852f);
}

TEST_F(AircraftTest, OneTickNorthAt120KnotsMovesTheLatitudeOnly) {
    place(57.81f, 12.46f, 0, 120);
    simulation_step();

    // 120 kt is 1/30 nautical mile a second, so four seconds make 0.1333 minutes of latitude, or
    // 0.00222 degrees. The tolerance is about half the spacing of floats near 57.8.
    EXPECT_NEAR(aircraft.latitude - 57.81f, 120.0 / 3600 / 60 * 4, 2e-6);
    EXPECT_EQ(aircraft.longitude, 12.46f);
    EXPECT_EQ(aircraft.prev_latitude, 57.81f);
    EXPECT_EQ(aircraft.prev_longitude, 12.46f);
    // Measured between float positions: not quite the 120 kt that was flown.
    EXPECT_NEAR(aircraft.ground_speed_kt, 120.09, 0.01);
    // The track was placed as 0 but is read back as the bearing flown, where due north is the full
    // circle.
    EXPECT_EQ(aircraft.track_rad, 6.28318f);
    // The cosine of the new latitude 57.8122253 with our pi, worked with Python's math.cos.
    EXPECT_FLOAT_EQ(aircraft.cos_lat, 0.532696426f);
}

TEST_F(AircraftTest, PositionIsHeldInItsDegreeAndMinuteForm) {
    // One track in each quadrant, so both signs of both displacements are covered.
    for (float track : {0.3f, 2.0f, 4.0f, 5.5f}) {
        place(57.81f, 12.46f, track, 140);
        for (int tick = 0; tick < 20; ++tick) {
            simulation_step();
            // The sum is formed in double and rounded to float once; exact equality holds only if
            // the step does the same.
            EXPECT_EQ(aircraft.latitude, float(aircraft.lat_min / 60.0 + aircraft.lat_deg));
            EXPECT_EQ(aircraft.longitude, float(aircraft.lon_min / 60.0 + aircraft.lon_deg));
        }
        EXPECT_NEAR(aircraft.track_rad, track, 1e-3);
        EXPECT_NEAR(aircraft.ground_speed_kt, 140, 0.5);
    }
}

TEST_F(AircraftTest, SouthernAndWesternPositionsKeepTheirSignInEveryForm) {
    place(-33.5f, -70.25f, 1, 0);
    simulation_step();
    // Degrees are cut towards zero and the minutes carry the sign too: -33 + -30/60 = -33.5.
    // Rounding down to -34 would break this.
    EXPECT_EQ(aircraft.lat_deg, -33);
    EXPECT_EQ(aircraft.lat_min, -30.0f);
    EXPECT_EQ(aircraft.lon_deg, -70);
    EXPECT_EQ(aircraft.lon_min, -15.0f);
    EXPECT_EQ(aircraft.latitude, -33.5f);
    EXPECT_EQ(aircraft.longitude, -70.25f);
}

TEST_F(AircraftTest, StandingStillSetsTheFixedTrackWhateverWasSet) {
    place(57.81f, 12.46f, 1.0f, 0);
    simulation_step();
    EXPECT_EQ(aircraft.latitude, 57.81f);
    EXPECT_EQ(aircraft.longitude, 12.46f);
    EXPECT_EQ(aircraft.ground_speed_kt, 0);
    // Without movement there is no bearing to measure, so the step stores this constant rather
    // than the 4.712385 that a zero displacement would give.
    EXPECT_EQ(aircraft.track_rad, 0.15f);

    aircraft.track_rad = 3.0f;  // a turn while standing still
    simulation_step();
    EXPECT_EQ(aircraft.track_rad, 0.15f);
}

TEST_F(AircraftTest, ClockAdvancesByTheTicksLengthInSeconds) {
    aircraft.clock_s = 3600;
    for (int tick = 0; tick < 100; ++tick) simulation_step();
    EXPECT_EQ(aircraft.clock_s, 4000);
}

TEST_F(AircraftTest, ClockWrapsAtTheIntegerLimitInsteadOfOverflowing) {
    aircraft.clock_s = std::numeric_limits<int32_t>::max() - 1;
    simulation_step();
    // Four seconds from max - 1 pass max, min and min + 1 and end at min + 2. Plain signed
    // addition would be undefined behaviour here.
    EXPECT_EQ(aircraft.clock_s, std::numeric_limits<int32_t>::min() + 2);
}

TEST_F(AircraftTest, AltitudeSurvivesTheMetreFormUpToRounding) {
    // Feet over 3.278 rounded to float, and back, worked with Python's struct float rounding.
    struct Case {
        float feet;
        float metres;
        float feet_after;
    };
    // One foot comes back as the float just below 1, while 1500 returns exactly; the equality
    // checks therefore pin the rounding of each conversion.
    for (const Case& c : {Case{0, 0, 0}, Case{1, 0.305064052f, 0.99999994f}, Case{15, 4.57596111f, 15.000001f},
                          Case{1500, 457.5961f, 1500}, Case{12345, 3766.01587f, 12345}}) {
        aircraft.altitude_ft = c.feet;
        simulation_step();
        EXPECT_EQ(aircraft.altitude_m, c.metres) << c.feet;
        EXPECT_EQ(aircraft.altitude_ft, c.feet_after) << c.feet;
    }
}

TEST_F(AircraftTest, TurnIsFlownAtTheNextTickThenReplacedByTheBearingFlown) {
    place(57.81f, 12.46f, 0, 120);
    simulation_step();
    // A quarter turn built from the same shortened pi, so the northward part is far too small to
    // change a float latitude.
    aircraft.track_rad = float(90 * 3.14159 / 180);
    simulation_step();
    EXPECT_EQ(aircraft.latitude, aircraft.prev_latitude);  // due east: no northward step
    EXPECT_GT(aircraft.longitude, aircraft.prev_longitude);
    EXPECT_EQ(aircraft.track_rad, 1.5707951f);
}

TEST_F(AircraftTest, AStateAfterATicksPeriodIsWhereTheStepTakesTheAircraft) {
    for (const float track : {0.3f, 2.0f, 4.0f, 5.5f}) {
        place(-33.81f, 179.99f, track, 240);
        aircraft.clock_s = 36000;
        // Copied before the step, because simulation_step overwrites the global that both results
        // must start from.
        const AircraftState before = aircraft;
        const AircraftState after = state_after(before, tick_period_ms);
        simulation_step();
        // The very numbers, bit for bit, and the copy left alone.
        EXPECT_EQ(after.latitude, aircraft.latitude) << track;
        EXPECT_EQ(after.longitude, aircraft.longitude) << track;
        EXPECT_EQ(after.cos_lat, aircraft.cos_lat) << track;
        EXPECT_EQ(after.clock_s, aircraft.clock_s) << track;
        EXPECT_EQ(before.latitude, -33.81f);
    }
}

TEST_F(AircraftTest, AStateAfterEachSecondLiesAlongTheTrackAtTheGroundSpeed) {
    place(57.81f, 12.46f, 1.0f, 120);
    aircraft.clock_s = 36000;
    double last_north_nm = 0;
    for (int32_t seconds = 1; seconds <= 3; ++seconds) {
        // Each projection starts from the same unmoved state, so rounding does not build up from
        // one second to the next.
        const AircraftState after = state_after(aircraft, seconds * 1000);
        EXPECT_EQ(after.clock_s, 36000 + seconds);
        // A second at 120 kt is a thirtieth of a nautical mile, cos(1 rad) of it northwards.
        const double north_nm = (double(after.latitude) - 57.81f) * 60;
        // After one second that is 0.0333 * 0.5403 = 0.018 nautical miles; the tolerance allows
        // for latitude being a float.
        EXPECT_NEAR(north_nm, seconds * 120.0 / 3600 * 0.5403023, 2e-4) << seconds;
        EXPECT_GT(north_nm, last_north_nm);
        last_north_nm = north_nm;
        // The speed and track are the state's: nothing is derived from the copy's movement.
        EXPECT_EQ(after.ground_speed_kt, 120);
        EXPECT_EQ(after.track_rad, 1.0f);
    }
    EXPECT_EQ(aircraft.clock_s, 36000);
}

}  // namespace
