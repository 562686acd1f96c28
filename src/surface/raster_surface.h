// The software drawing surface: a framebuffer of the client area's size that implements the
// drawing operations of platform.h (pens of width 2, brushes, mask and copy modes, lines, fills,
// text in a sans-serif font without anti-aliasing), optionally records every operation as a
// trace, and writes PNG pictures and animated GIFs. Used by the hosts that have no native drawing.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace raster {

// The colour of a surface before anything is drawn on it, and of the area a resize adds.
constexpr uint32_t dialog_face_colour = 240 + 240 * 256 + 240 * 65536;

// Height of a text cell in pixels.
constexpr int32_t text_cell_height = 16;

platform::Surface* create_surface(int32_t width, int32_t height);
void destroy_surface(platform::Surface* surface);
// New size; the pixels of the overlap are kept, the rest becomes the dialog face colour.
void resize_surface(platform::Surface* surface, int32_t width, int32_t height);

// The picture of one surface enlarged into another, which takes its size: each pixel a square of
// scale x scale pixels, as a desktop window shows the picture at that scale.
void enlarge_into(const platform::Surface* from, int32_t scale, platform::Surface* into);

int32_t surface_width(const platform::Surface* surface);
int32_t surface_height(const platform::Surface* surface);
// Row by row from the top, each pixel 0x00RRGGBB.
const std::vector<uint32_t>& surface_pixels(const platform::Surface* surface);
// The pixel as red + green * 256 + blue * 65536, the colour layout of the pens and brushes.
uint32_t pixel_colour(const platform::Surface* surface, int32_t x, int32_t y);

// From now on every fill, line and text is written to the file as one trace line; null stops it.
void set_trace(platform::Surface* surface, std::FILE* trace);

// The pen selected into the surface, while it has not been deleted.
const platform::Pen* selected_pen(const platform::Surface* surface);
// How often a pen was deleted while it was selected into the surface: a native surface refuses
// that and keeps the pen, so every such deletion would be a pen lost there.
int32_t pens_deleted_while_selected(const platform::Surface* surface);

// A text as the trace writes it: in double quotes, with '"' and '\' escaped by a backslash.
std::string trace_quoted(std::string_view text);

// Writes the surface as a PNG picture of 8-bit channels into the open file, which the caller
// closes; false when the picture could not be written in full.
bool write_png(const platform::Surface* surface, std::FILE* file);
// The same into a file at the path, opened as fopen opens it, and removed again when the picture
// could not be written in full.
bool write_png(const platform::Surface* surface, const std::string& path);

// The width in pixels of a text line's cell (the advances of its characters).
int32_t text_width(std::string_view text);

// An animation of the surface's pictures as a GIF file, which every browser plays: the frames of
// a flight one after the other, each shown for the same time, played over and over. Written by
// the surface itself, the same bytes on every system, with no library. The animation being
// written, with the picture that the frames so far leave, against which the next is written.
struct Animation {
    std::FILE* file = nullptr;
    int32_t width = 0;   // the animation's picture: each frame at its top left corner
    int32_t height = 0;
    int32_t frame_delay_cs = 0;  // how long each frame is shown, in hundredths of a second
    std::vector<uint32_t> shown;  // the picture as the frames so far leave it, 0x00RRGGBB
    int64_t frames = 0;
    bool failed = false;
};

// The longest a GIF frame can be shown, in hundredths of a second.
constexpr int32_t longest_frame_delay_cs = 65535;
// The largest picture a GIF can hold, in pixels each way.
constexpr int32_t largest_animation_side_px = 65535;

// Starts an animation of width x height pixels in the open file, each frame shown for the delay.
// The animation takes the file and closes it at its end; false, and the file closed, when the
// picture's size is none a GIF can hold.
bool start_animation(Animation& animation, std::FILE* file, int32_t width, int32_t height, int32_t frame_delay_cs);

// Adds the surface's picture as the next frame, at the top left corner; the animation's picture
// beyond the surface shows the dialog face colour. Only what changed since the frame before is
// written.
void add_animation_frame(Animation& animation, const platform::Surface* surface);

// Ends the animation and closes its file; false when it could not be written in full (the
// caller removes it then).
bool finish_animation(Animation& animation);

}  // namespace raster
