// The texts that the map draws at fixed places, in the Linux font: each fits the 240-pixel map
// with the widest values a flight shows, and ends before the next text on its rows begins, as on
// Windows with its system font. (Under Wine the surface draws in Wine's stand-in for the system
// font, which is wider than Windows' own: this holds for the Linux font only.)
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>

#include "platform/dialog_1001.h"
#include "surface/raster_surface.h"
#include "view/map_look.h"

namespace {

struct PlacedText {
    std::string text;  // as drawn, without the trailing blanks of its format
    TextPlace place;
    int32_t ends_by;  // the column where the next text on its rows begins, or the map's right edge
};

void PrintTo(const PlacedText& placed, std::ostream* out) {
    *out << '"' << placed.text << "\" at " << placed.place.x << ", " << placed.place.y;
}

class TextPlaceTest : public testing::TestWithParam<PlacedText> {};

TEST_P(TextPlaceTest, FitsBeforeTheNextTextOnItsRows) {
    const PlacedText& placed = GetParam();
    EXPECT_LE(placed.place.x + raster::text_width(placed.text), placed.ends_by) << placed.text;
}

constexpr int32_t right_edge = dialog_1001::client_width_px;

INSTANTIATE_TEST_SUITE_P(
    WidestValues, TextPlaceTest,
    testing::Values(
        // Two-digit degrees and minutes; the latitude ends before the turn-left label below it.
        PlacedText{"LA 58 59", text_place::latitude_readout, text_place::turn_left_button.x},
        PlacedText{"LO 15 30", text_place::longitude_readout, right_edge},
        PlacedText{"LO 15 59", text_place::longitude_readout, right_edge},
        // The countdown from its first value, beside the zoom-in label above it.
        PlacedText{"Will quit in 1200 seconds", text_place::countdown, text_place::zoom_in_button.x},
        PlacedText{"No route", text_place::next_waypoint, text_place::track_readout.x},
        PlacedText{"TT 360", text_place::track_readout, right_edge},
        PlacedText{"2147483647", text_place::map_width_readout, right_edge},
        PlacedText{"GS 250", text_place::ground_speed_readout, right_edge},
        PlacedText{"ALT 9999", text_place::altitude_readout, text_place::ground_speed_readout.x},
        PlacedText{"Route", text_place::route_button, right_edge},
        PlacedText{" -- ", text_place::zoom_out_button, text_place::countdown.x},
        PlacedText{" + ", text_place::zoom_in_button, right_edge},
        PlacedText{" < ", text_place::turn_left_button, text_place::turn_right_button.x},
        PlacedText{" > ", text_place::turn_right_button, text_place::longitude_readout.x}));

}  // namespace
