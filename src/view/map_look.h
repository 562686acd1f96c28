// The look of the moving map: its colours and the fixed places of its texts. The places are made
// for the 240 x 270 pixel client area of dialog template 1001 and do not follow a resize.
#pragma once

#include <cstdint>

#include "platform/dialog_1001.h"

static_assert(dialog_1001::client_width_px == 240 && dialog_1001::client_height_px == 270,
              "the fixed places of the map are made for this client area");

// Red, green and blue, each from 0 to 255.
struct Colour {
    int32_t red;
    int32_t green;
    int32_t blue;
};

// The pixel of a text line's top-left corner.
struct TextPlace {
    int32_t x;
    int32_t y;
};

namespace colour {
constexpr Colour sky{150, 196, 255};
constexpr Colour ground{196, 255, 196};
// What every window message starts with, before any layer chooses its own.
constexpr Colour first_pen{0, 0, 0};
// A zone's outline by where the aircraft's altitude lies against the zone's limits.
constexpr Colour zone_above{0, 0, 0};
constexpr Colour zone_inside{255, 0, 0};
constexpr Colour zone_below{0, 0, 255};
constexpr Colour waypoint{0, 0, 0};
// An obstacle that reaches to within 250 ft below the aircraft, or higher.
constexpr Colour obstacle_warning{255, 0, 0};
constexpr Colour route{0, 0, 0};
constexpr Colour aircraft_symbol{0, 0, 255};
constexpr Colour track_marks{0, 128, 0};
}  // namespace colour

namespace text_place {
// Where a text line goes when nothing has placed one in this window message yet.
constexpr TextPlace first_line{1, 28};
constexpr TextPlace latitude_readout{0, 252};
constexpr TextPlace longitude_readout{184, 252};
constexpr TextPlace countdown{50, 1};
// The next waypoint and its distance, or "No route" in the same place.
constexpr TextPlace next_waypoint{0, 236};
constexpr TextPlace track_readout{184, 236};
constexpr TextPlace map_width_readout{0, 28};
constexpr TextPlace ground_speed_readout{184, 222};
constexpr TextPlace altitude_readout{0, 222};
// The airspace ahead, when the pilot has it shown: a line right above the altitude readout, its
// cell ending where the readout's begins (a text cell is 16 rows high), so that neither covers the
// other.
constexpr TextPlace airspace_info{0, 206};
// The labels of the buttons, which the map covers, at the buttons' places.
constexpr TextPlace route_button{0, 88};
constexpr TextPlace zoom_out_button{0, 0};
constexpr TextPlace zoom_in_button{222, 0};
constexpr TextPlace turn_left_button{100, 253};
constexpr TextPlace turn_right_button{125, 253};
}  // namespace text_place
