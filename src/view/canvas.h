// The one drawing surface of the program, the client area of the main window: the current colour
// (a pen for lines, a brush for fills), the raster mode, and the position of the next text line.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/platform.h"
#include "view/map_look.h"

struct Canvas {
    platform::Surface* target = nullptr;  // no drawing has an effect until there is one
    platform::Window* window = nullptr;
    platform::Pen* pen = nullptr;
    platform::Brush* brush = nullptr;  // for fills only, never selected
    platform::RasterMode raster_mode = platform::RasterMode::mask;
    int32_t text_x = 0;
    int32_t text_y = 0;
    std::string text_buffer;  // the text line being drawn
    int32_t text_length = 0;
};

extern Canvas canvas;

// A canvas text line holds at most this many characters; longer texts are cut.
constexpr size_t canvas_text_length = 39;
// Text lines move down by this many pixels.
constexpr int32_t text_line_height_px = 12;

// Red in the lowest byte, then green, then blue.
constexpr uint32_t pack_rgb(int32_t red, int32_t green, int32_t blue) {
    return static_cast<uint32_t>(red) + static_cast<uint32_t>(green) * 256u + static_cast<uint32_t>(blue) * 65536u;
}
constexpr uint32_t pack_rgb(const Colour& colour) { return pack_rgb(colour.red, colour.green, colour.blue); }

// Run at the start of every window message: black pen in mask mode, text at (1, 28), and the
// pixel extent of the view read from the client area.
void setup_canvas(platform::Surface* target, platform::Window* window);
// A new pen and brush in that colour; lines are then copied onto the surface.
void set_colour(int32_t red, int32_t green, int32_t blue);
inline void set_colour(const Colour& colour) { set_colour(colour.red, colour.green, colour.blue); }
void fill_rectangle(const platform::PixelRect& rect);
void move_to_pixel(int32_t x, int32_t y);
void line_to_pixel(int32_t x, int32_t y);
// In view coordinates; move_to_view also puts the text position there.
void move_to_view(float x, float y);
void line_to_view(float x, float y);
void set_text_position(int32_t x, int32_t y);
inline void set_text_position(const TextPlace& place) { set_text_position(place.x, place.y); }
// Draws the text as it is (no character is special) and moves the text position one line down.
void draw_text_line(std::string_view text);
void draw_integer(int32_t value);

// A readout or label is formatted into at most this many characters; the rest is cut.
constexpr size_t label_length = 27;
// printf-style formatting into a label.
std::string format_label(const char* format, ...);
// The number with one decimal, right-aligned in a field of that width, as "%*.1f" writes it.
std::string fixed_one_decimal(double value, int width);
