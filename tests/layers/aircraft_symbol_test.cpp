/*
 * Checks what the aircraft's cross, its track marks and the four number readouts draw, by
 * comparing traced drawing calls word for word and in order. The fixture gives each test a fresh
 * state, a north-going aircraft and an emptied trace; a test changes the aircraft or the view,
 * draws once, then reads the trace.
 */
#include "layers/aircraft_symbol.h"

#include "layer_fixture.h"

namespace {

using testing::ElementsAre;

using AircraftSymbolTest = LayerTest;

TEST_F(AircraftSymbolTest, IsABlueCrossOfTheSameSizeAtEveryZoom) {
    for (float width : {0.5f, 8.0f, 1024.0f}) {
        set_map_width(width);
        // Without this the lines of the width before would still be in the trace, and the exact
        // match of two would fail.
        capture.clear();
        draw_aircraft_symbol();
        EXPECT_THAT(drawn(), ElementsAre("line 120 239 120 261 0 0 255 copy", "line 110 244 130 244 0 0 255 copy"))
            << width;
    }
}

TEST_F(AircraftSymbolTest, TrackMarksLieAtFiveMinuteSpacingAhead) {
    aircraft.ground_speed_kt = 120;
    draw_track_marks();
    EXPECT_THAT(drawn(), ElementsAre("line 120 112 120 80 0 128 0 copy", "line 120 65 120 57 0 128 0 copy",
                                     "line 120 52 120 48 0 128 0 copy"));
}

// No speed is set here, so the test rests on the fixture's starting state. All three marks are
// still drawn, each shrunk to the point 120 244 where the cross's arms meet.
TEST_F(AircraftSymbolTest, TrackMarksShrinkToTheAircraftWhenStandingStill) {
    draw_track_marks();
    EXPECT_THAT(drawn(), ElementsAre("line 120 244 120 244 0 128 0 copy", "line 120 244 120 244 0 128 0 copy",
                                     "line 120 244 120 244 0 128 0 copy"));
}

struct ReadoutCase {
    float track_rad;
    float map_width_nm;
    float ground_speed_kt;
    float altitude_ft;
    const char* track_text;
    const char* width_text;
    const char* speed_text;
    const char* altitude_text;
};

class ReadoutTest : public LayerTest, public testing::WithParamInterface<ReadoutCase> {};

TEST_P(ReadoutTest, PrintsTrackWidthSpeedAndAltitudeAtTheirPlaces) {
    const ReadoutCase c = GetParam();
    aircraft.track_rad = c.track_rad;
    aircraft.ground_speed_kt = c.ground_speed_kt;
    aircraft.altitude_ft = c.altitude_ft;
    // Set directly, without apply_map_width(), so the readout has to come from this field alone.
    view.map_width_nm = c.map_width_nm;
    draw_readouts();
    EXPECT_THAT(drawn(), ElementsAre(traced_text(text_place::track_readout, c.track_text),
                                     traced_text(text_place::map_width_readout, c.width_text),
                                     traced_text(text_place::ground_speed_readout, c.speed_text),
                                     traced_text(text_place::altitude_readout, c.altitude_text)));
}

// Track is rounded to whole degrees and not wrapped: 6.28 rad is 359.8 degrees and prints 360,
// while 0 prints 0. The others drop their fraction: 119.9 gives 119, 0.5 gives 0 and -20.5 gives
// -20.
INSTANTIATE_TEST_SUITE_P(
    Values, ReadoutTest,
    testing::Values(ReadoutCase{0.05235983333333333f, 8, 119.9f, 1000, "TT 3     ", "8", "GS 119     ", "ALT 1000"},
                    ReadoutCase{6.28f, 0.5f, 0, 500, "TT 360     ", "0", "GS 0     ", "ALT 500"},
                    ReadoutCase{3.14159f, 16, 120, 1500, "TT 180     ", "16", "GS 120     ", "ALT 1500"},
                    ReadoutCase{0, 8, 0, 0, "TT 0     ", "8", "GS 0     ", "ALT 0"},
                    // beyond the 32-bit readout the map width shows the largest number it can
                    ReadoutCase{0, 4294967296.0f, 0, -20.5f, "TT 0     ", "2147483647", "GS 0     ", "ALT -20"}));

}  // namespace
