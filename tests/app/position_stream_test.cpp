#include "app/position_stream.h"

#include <cmath>

#include "app/commands.h"
#include "app/flight_day.h"
#include "data/route.h"
#include "dialog_fixture.h"
#include "positions/dates.h"
#include "sim/aircraft.h"

namespace {

using testing::HasSubstr;

class PositionStreamTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        start_position_stream();
    }

    // A leg due north from ORIG to MID and on to END, the aircraft just east of it, flying north.
    void open_route_flight() {
        write_flight(dir, "57.81", "12.461");
        dir.write("waypoints.txt", "ORIG 57.80 12.46 A\nMID 57.82 12.46 A\nEND 57.84 12.46 A\nFAR 57.86 12.46 A\n");
        dir.write("B_north.txt", "ORIG\nMID\nEND\n");
        dir.write("B_far.txt", "MID\nFAR\n");
        open_dialog();
        load_route_from("B_north.txt");
        ASSERT_TRUE(route.loaded);
    }

    static const positions::LegSteering& leg(int32_t fix) { return position_stream.legs[fix]; }

    // Ticks until the route's active entry is another than the one given; the ticks it took.
    static int ticks_until_entry_moves(int32_t from) {
        for (int ticks = 1; ticks <= 50; ++ticks) {
            tick();
            if (route.active_entry != from) return ticks;
        }
        return 0;
    }
};

TEST_F(PositionStreamTest, EachTickMakesFourFixesOneASecondAlongItsTrackFromTheStateItLeft) {
    write_flight(dir);
    open_dialog();
    tick();
    EXPECT_EQ(position_stream.ticks_made, 1);
    const AircraftState state = aircraft;
    for (int32_t j = 0; j < stream_fixes_per_tick; ++j) {
        const positions::StreamFix& fix = position_stream.fixes[j];
        // Fix 0 is the state itself; the others the step's own update for j seconds of it.
        const AircraftState place = j == 0 ? state : state_after(state, j * 1000);
        EXPECT_EQ(fix.latitude, double(place.latitude)) << j;
        EXPECT_EQ(fix.longitude, double(place.longitude)) << j;
        EXPECT_EQ(fix.clock_s, int64_t{state.clock_s} + j) << j;
        EXPECT_EQ(fix.ground_speed_kt, double(state.ground_speed_kt)) << j;
        EXPECT_EQ(fix.track_deg, positions::track_degrees(state.track_rad)) << j;
        EXPECT_EQ(fix.altitude_ft, double(state.altitude_ft)) << j;
        EXPECT_EQ(fix.day, positions::simulated_flight_day) << j;
    }
    EXPECT_GT(position_stream.fixes[3].latitude, position_stream.fixes[2].latitude);
    EXPECT_EQ(state.clock_s, 36004);

    std::string sentences;
    append_stream_sentences(sentences, 2);
    EXPECT_EQ(sentences.rfind("$GPRMC,100006.00,A,", 0), 0u) << sentences;
    EXPECT_THAT(sentences, HasSubstr(",010100,,,A*"));
    EXPECT_THAT(sentences, HasSubstr("$PGRMZ,1500,f,3*"));
    // No route: no RMB.
    EXPECT_EQ(sentences.find("$GPRMB"), std::string::npos);
    const std::optional<std::string> datagram = stream_datagram(0);
    ASSERT_TRUE(datagram);
    EXPECT_EQ(datagram->rfind("XGPSSimulator_PC,12.460000,57.81", 0), 0u) << *datagram;
}

TEST_F(PositionStreamTest, NoFixIsMadeWhileNoHostSendsTheStream) {
    position_stream.kept = false;
    write_flight(dir);
    open_dialog();
    tick();
    EXPECT_EQ(position_stream.ticks_made, 0);
}

TEST_F(PositionStreamTest, ACommandShowsFromTheNextTickAndTheFlightsDayDatesTheFixes) {
    write_flight(dir);
    open_dialog();
    flight_day = 7000;  // 2019-03-02
    tick();
    const positions::StreamFix before = position_stream.fixes[1];
    command(control::speed_up);
    command(control::climb);
    EXPECT_EQ(position_stream.fixes[1].ground_speed_kt, before.ground_speed_kt);
    EXPECT_EQ(position_stream.fixes[1].altitude_ft, before.altitude_ft);
    tick();
    EXPECT_NEAR(position_stream.fixes[1].ground_speed_kt, 130, 0.5);
    EXPECT_EQ(position_stream.fixes[1].altitude_ft, 1600);
    std::string sentences;
    append_stream_sentences(sentences, 0);
    EXPECT_THAT(sentences, HasSubstr(",020319,,,A*"));
}

TEST_F(PositionStreamTest, AFixSentAgainRunsItsClockOn) {
    write_flight(dir);
    open_dialog();
    tick();
    std::string again;
    append_stream_sentences(again, 3, 5);
    // The tick's clock 10:00:04, its last fix 3 s on, and 5 s more.
    EXPECT_EQ(again.rfind("$GPRMC,100012.00,A,", 0), 0u) << again;
    EXPECT_THAT(again, HasSubstr("$GPGGA,100012.00,"));
    EXPECT_EQ(*stream_datagram(3, 5), *stream_datagram(3));  // the datagram has no time
}

TEST_F(PositionStreamTest, TheLegIsMeasuredAtEachFixOnTheStatesFlatEarth) {
    open_route_flight();
    tick();
    ASSERT_TRUE(position_stream.on_leg);
    EXPECT_EQ(position_stream.origin, "ORIG");
    EXPECT_EQ(position_stream.destination, "MID");
    for (int32_t j = 0; j < stream_fixes_per_tick; ++j) {
        const positions::StreamFix& fix = position_stream.fixes[j];
        EXPECT_EQ(leg(j).destination_latitude, 57.82f);
        EXPECT_EQ(leg(j).destination_longitude, 12.46f);
        // 0.001 degrees of longitude east of the leg, at the cosine of 57.8 degrees.
        EXPECT_NEAR(leg(j).cross_track_nm, 0.001 * 0.5327 * 60, 1e-4) << j;
        EXPECT_NEAR(leg(j).range_nm, std::hypot(57.82 - fix.latitude, 0.001 * 0.5327) * 60, 1e-4) << j;
        // North and a little west, closing at nearly the whole ground speed.
        EXPECT_GT(leg(j).bearing_deg, 355) << j;
        EXPECT_LT(leg(j).bearing_deg, 360) << j;
        EXPECT_NEAR(leg(j).closing_speed_kt, fix.ground_speed_kt, 1) << j;
        EXPECT_LT(leg(j).closing_speed_kt, fix.ground_speed_kt) << j;
        EXPECT_FALSE(leg(j).arrived);
    }
    EXPECT_LT(leg(3).range_nm, leg(0).range_nm);
    std::string sentences;
    append_stream_sentences(sentences, 0);
    EXPECT_THAT(sentences, HasSubstr("$GPRMB,A,0.03,L,ORIG,MID,5749.200,N,01227.600,E,0.5,"));

    // Turned round: moving away from the destination, and the other side of the leg.
    aircraft.track_rad = 3.14159f;
    aircraft.longitude = 12.459f;
    tick();
    EXPECT_LT(leg(0).closing_speed_kt, -100);
    EXPECT_LT(leg(0).cross_track_nm, 0);
    sentences.clear();
    append_stream_sentences(sentences, 0);
    EXPECT_THAT(sentences, HasSubstr("$GPRMB,A,0.03,R,ORIG,MID,"));
}

TEST_F(PositionStreamTest, ArrivesInTheTickThatSequencesPastTheDestinationAndNamesTheNextLegAfter) {
    open_route_flight();
    const int ticks = ticks_until_entry_moves(1);
    ASSERT_GT(ticks, 1);
    // The tick that moved on still has the leg it began with, arrived.
    EXPECT_EQ(position_stream.destination, "MID");
    for (int32_t j = 0; j < stream_fixes_per_tick; ++j) EXPECT_TRUE(leg(j).arrived) << j;
    std::string sentences;
    append_stream_sentences(sentences, 3);
    EXPECT_THAT(sentences, HasSubstr(",ORIG,MID,"));
    EXPECT_THAT(sentences, HasSubstr(",A*"));
    tick();
    EXPECT_EQ(position_stream.origin, "MID");
    EXPECT_EQ(position_stream.destination, "END");
    EXPECT_FALSE(leg(0).arrived);
}

TEST_F(PositionStreamTest, TheLastEntryCountsAsArrivedFromTheFirstTickPastItUntilAnotherLegIsFlown) {
    open_route_flight();
    ticks_until_entry_moves(1);
    ASSERT_EQ(route.active_entry, 2);
    int ticks_before_arrival = 0;
    for (tick(); !leg(0).arrived && ticks_before_arrival < 50; tick()) ++ticks_before_arrival;
    ASSERT_TRUE(leg(0).arrived);
    EXPECT_GT(ticks_before_arrival, 1);
    EXPECT_EQ(position_stream.destination, "END");
    EXPECT_EQ(route.active_entry, 2);  // the sequencing stays on the last entry

    // Turned back before END: the readout's test no longer holds, the arrival does.
    aircraft.track_rad = 3.14159f;
    for (int i = 0; i < 4; ++i) tick();
    EXPECT_LT(position_stream.fixes[0].latitude, 57.84);
    EXPECT_TRUE(leg(0).arrived);

    // Another route whose last leg is not passed yet.
    load_route_from("B_far.txt");
    tick();
    EXPECT_EQ(position_stream.destination, "FAR");
    EXPECT_FALSE(leg(0).arrived);
}

TEST_F(PositionStreamTest, NoLegWithoutARouteOfTwoEntries) {
    open_route_flight();
    dir.write("B_one.txt", "MID\n");
    load_route_from("B_one.txt");
    ASSERT_TRUE(route.loaded);
    tick();
    EXPECT_FALSE(position_stream.on_leg);
    std::string sentences;
    append_stream_sentences(sentences, 0);
    EXPECT_EQ(sentences.find("$GPRMB"), std::string::npos);
}

}  // namespace
