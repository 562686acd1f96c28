// The canvas over the platform's drawing surface.
#include "view/canvas.h"

#include <charconv>
#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "sim/numbers.h"
#include "view/view_state.h"

namespace {

constexpr int32_t pen_width_px = 2;

// The new pen is selected before the old one is deleted: a device context refuses to delete the
// pen it holds, and a pen that stays would be lost, one with every window message.
void replace_pen_and_brush(uint32_t colour) {
    platform::Pen* old_pen = canvas.pen;
    platform::Brush* old_brush = canvas.brush;
    canvas.pen = platform::create_pen(pen_width_px, colour);
    canvas.brush = platform::create_brush(colour);
    platform::select_pen(canvas.target, canvas.pen);
    platform::delete_pen(old_pen);
    platform::delete_brush(old_brush);
}

void set_raster_mode(platform::RasterMode mode) {
    canvas.raster_mode = mode;
    platform::set_raster_mode(canvas.target, mode);
}

}  // namespace

void setup_canvas(platform::Surface* target, platform::Window* window) {
    set_text_position(text_place::first_line);
    canvas.target = target;
    canvas.window = window;
    const platform::PixelRect client = platform::client_rect(window);
    view.height_px = client.bottom + 1;
    view.width_px = client.right + 1;
    replace_pen_and_brush(pack_rgb(colour::first_pen));
    set_raster_mode(platform::RasterMode::mask);
}

void set_colour(int32_t red, int32_t green, int32_t blue) {
    replace_pen_and_brush(pack_rgb(red, green, blue));
    set_raster_mode(platform::RasterMode::copy);
}

void fill_rectangle(const platform::PixelRect& rect) { platform::fill_rect(canvas.target, rect, canvas.brush); }

void move_to_pixel(int32_t x, int32_t y) { platform::move_to(canvas.target, x, y); }

void line_to_pixel(int32_t x, int32_t y) { platform::line_to(canvas.target, x, y); }

void move_to_view(float x, float y) {
    const int32_t column = x_to_pixel(x);
    const int32_t row = y_to_pixel(y);
    move_to_pixel(column, row);
    set_text_position(column, row);
}

void line_to_view(float x, float y) { line_to_pixel(x_to_pixel(x), y_to_pixel(y)); }

void set_text_position(int32_t x, int32_t y) {
    canvas.text_x = x;
    canvas.text_y = y;
}

void draw_text_line(std::string_view text) {
    canvas.text_buffer.assign(text.substr(0, canvas_text_length));
    canvas.text_length = static_cast<int32_t>(canvas.text_buffer.size());
    if (canvas.text_length > 0) platform::draw_text(canvas.target, canvas.text_x, canvas.text_y, canvas.text_buffer);
    // A text placed far off the map (a label of a far waypoint) stays at the 32-bit limit.
    canvas.text_y = add_saturated(canvas.text_y, text_line_height_px);
}

void draw_integer(int32_t value) { draw_text_line(std::to_string(value)); }

std::string format_label(const char* format, ...) {
    char buffer[label_length + 1];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(buffer, sizeof buffer, format, arguments);
    va_end(arguments);
    return buffer;
}

std::string fixed_one_decimal(double value, int width) {
    // Formatted by the standard library's exact conversion, so every system prints the same digits.
    char digits[400];
    // A value that is no number has a sign bit that the order of the arithmetic leaves, which
    // differs between compilers: it is shown as "nan" either way.
    if (std::isnan(value)) value = std::fabs(value);
    const auto result = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, 1);
    std::string text(digits, result.ptr);
    if (text.size() < static_cast<size_t>(width)) text.insert(0, static_cast<size_t>(width) - text.size(), ' ');
    return text;
}
