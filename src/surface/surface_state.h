// What a software surface, pen and brush hold, shared by the files of the raster library only.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <vector>

#include "platform/platform.h"

namespace platform {

struct Pen {
    int32_t width;
    uint32_t colour;  // red + green * 256 + blue * 65536
    // The surface the pen is selected into, if any. A native surface refuses to delete a pen
    // that is selected, so such a deletion is counted there.
    Surface* selected_into = nullptr;
};

struct Brush {
    uint32_t colour;  // red + green * 256 + blue * 65536
};

struct Surface {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint32_t> pixels;  // row by row from the top, 0x00RRGGBB
    // A copy of the selected pen, so that deleting a pen while it is selected leaves nothing dangling.
    std::optional<Pen> pen;
    Pen* selected_pen = nullptr;  // the pen object itself, while it is not deleted
    int32_t pens_deleted_while_selected = 0;
    RasterMode mode = RasterMode::copy;
    int32_t x = 0;  // current line position
    int32_t y = 0;
    std::FILE* trace = nullptr;
};

}  // namespace platform

namespace raster {

// From the pens' and brushes' layout (red in the lowest byte) to the framebuffer's 0x00RRGGBB.
constexpr uint32_t to_pixel(uint32_t colour) {
    return ((colour & 0xFFu) << 16) | (colour & 0xFF00u) | ((colour >> 16) & 0xFFu);
}

constexpr uint32_t red_of(uint32_t colour) { return colour & 0xFFu; }
constexpr uint32_t green_of(uint32_t colour) { return (colour >> 8) & 0xFFu; }
constexpr uint32_t blue_of(uint32_t colour) { return (colour >> 16) & 0xFFu; }

// Fills the part of [left, right) x [top, bottom) that lies on the surface with a 0x00RRGGBB value.
// 64-bit bounds, so that callers may pass edges computed beyond the int32 range.
void fill_pixels(platform::Surface& surface, int64_t left, int64_t top, int64_t right, int64_t bottom,
                 uint32_t pixel);

}  // namespace raster
