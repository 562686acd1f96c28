// What the core needs of an operating system: a drawing surface and a handful of window
// services, shaped after what a Windows dialog is given. Each host links its own implementation.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

struct Window;   // the main dialog window of a host
struct Surface;  // a drawing surface (on Windows, a device context)
struct Pen;
struct Brush;

// Pixel rectangle: left and top inside, right and bottom outside.
struct PixelRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

// How a line's pixels combine with the surface.
enum class RasterMode {
    mask,  // each pixel becomes surface AND pen
    copy,  // each pixel becomes the pen colour
};

// ---- Drawing surface. A null surface, pen or brush makes a call do nothing. ----

// A solid pen of the given width in pixels; the colour is red + green * 256 + blue * 65536.
Pen* create_pen(int32_t width, uint32_t colour);
Brush* create_brush(uint32_t colour);
void delete_pen(Pen* pen);
void delete_brush(Brush* brush);
void select_pen(Surface* surface, Pen* pen);
void set_raster_mode(Surface* surface, RasterMode mode);
void move_to(Surface* surface, int32_t x, int32_t y);
// Draws from the current position to (x, y) with the selected pen; (x, y) becomes the current position.
void line_to(Surface* surface, int32_t x, int32_t y);
void fill_rect(Surface* surface, const PixelRect& rect, Brush* brush);
// Black characters on opaque white cells in the surface's own font, the cell's top-left at (x, y).
void draw_text(Surface* surface, int32_t x, int32_t y, std::string_view text);

// ---- Window services. ----

// The client rectangle of the window, left and top 0: right and bottom are the width and height.
PixelRect client_rect(Window* window);
Surface* window_surface(Window* window);
void start_timer(Window* window, uint32_t timer_id, int32_t period_ms);
void stop_timer(Window* window, uint32_t timer_id);
// Delivers one timer message at once, ahead of the timer's own.
void post_timer_message(Window* window, uint32_t timer_id);
void end_dialog(Window* window, int32_t result);
// Delivers a command for the control id to the window's dialog procedure at once, as a press of
// that control would, and returns when it has been carried out.
void send_command(Window* window, uint16_t control_id);
// A modal box with the text, the caption and an OK button, owned by no window.
void show_message_box(std::string_view text, std::string_view caption);
// Asks the user for one file to open; nothing when the dialog was cancelled.
std::optional<std::string> ask_open_file(Window* owner, std::string_view title,
                                         std::string_view filter_label, std::string_view filter_pattern);
void pause_ms(int32_t milliseconds);
// The folder the program works in, named as the system's file functions take a name: on Windows
// in the ANSI code page, as fopen reads it (the C++ library's own text of a path is UTF-8 there);
// empty when it cannot be told.
std::string working_folder();
// What the window's title tells of logbook entries that wait to be written, empty once they are
// all written; called when it changes. A box would run further ticks in its own loop; a title
// tells without stopping the flight.
void show_logbook_notice(Window* window, std::string_view notice);

}  // namespace platform
