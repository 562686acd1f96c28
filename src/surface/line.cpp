// Lines with the selected pen: a thin path from the current position to the end point, both ends
// included, each path pixel widened to the pen's square nib and combined by the raster mode.
//
// The core passes end points anywhere in the int32 range (points far off the map project to huge
// pixel coordinates). Only the steps whose nib can reach the surface are walked, and the path is
// computed in 64 bits from the exact line, so a clipped line paints the very pixels the whole line
// would, and a line from INT32_MIN to INT32_MAX costs no more than one across the surface.
#include <algorithm>

#include "surface/surface_state.h"

namespace raster {

namespace {

// The square a path pixel becomes: offsets low..high on both axes; for width 2 that is -1..0.
struct Nib {
    int64_t low;
    int64_t high;
};

Nib nib_of(int32_t width) { return {-static_cast<int64_t>(width / 2), static_cast<int64_t>((width - 1) / 2)}; }

void paint_nib(platform::Surface& surface, int64_t x, int64_t y, Nib nib, uint32_t pixel,
               platform::RasterMode mode) {
    const int64_t left = std::max<int64_t>(x + nib.low, 0);
    const int64_t right = std::min<int64_t>(x + nib.high, surface.width - 1);
    const int64_t top = std::max<int64_t>(y + nib.low, 0);
    const int64_t bottom = std::min<int64_t>(y + nib.high, surface.height - 1);
    if (left > right) return;
    for (int64_t row = top; row <= bottom; ++row) {
        note_drawn(surface, row, left, right);
        for (int64_t column = left; column <= right; ++column) {
            uint32_t& target = surface.pixels[static_cast<std::size_t>(row * surface.width + column)];
            target = mode == platform::RasterMode::mask ? (target & pixel) : pixel;
        }
    }
}

uint64_t magnitude(int64_t value) { return static_cast<uint64_t>(value < 0 ? -value : value); }

void draw_line(platform::Surface& surface, int64_t x0, int64_t y0, int64_t x1, int64_t y1, const platform::Pen& pen,
               platform::RasterMode mode) {
    const Nib nib = nib_of(pen.width);
    // Nothing to walk when the segment's box misses the surface widened by the nib.
    if (std::max(x0, x1) + nib.high < 0 || std::min(x0, x1) + nib.low >= surface.width ||
        std::max(y0, y1) + nib.high < 0 || std::min(y0, y1) + nib.low >= surface.height) {
        return;
    }

    // Walk the major axis one pixel a step; the minor axis follows the exact line, rounded.
    const bool x_major = magnitude(x1 - x0) >= magnitude(y1 - y0);
    const int64_t major_start = x_major ? x0 : y0;
    const int64_t minor_start = x_major ? y0 : x0;
    const int64_t major_delta = x_major ? x1 - x0 : y1 - y0;
    const int64_t minor_delta = x_major ? y1 - y0 : x1 - x0;
    const int64_t major_extent = x_major ? surface.width : surface.height;
    const uint64_t steps = magnitude(major_delta);
    const uint64_t rise = magnitude(minor_delta);
    const int64_t major_sign = major_delta < 0 ? -1 : 1;
    const int64_t minor_sign = minor_delta < 0 ? -1 : 1;

    // The steps whose nib overlaps the surface along the major axis; at most the surface's extent
    // plus the nib, whatever the length of the line.
    int64_t first = 0;
    int64_t last = 0;
    if (major_sign > 0) {
        first = -nib.high - major_start;
        last = major_extent - 1 - nib.low - major_start;
    } else {
        first = major_start + nib.low - (major_extent - 1);
        last = major_start + nib.high;
    }
    first = std::max<int64_t>(first, 0);
    last = std::min(last, static_cast<int64_t>(steps));
    if (first > last) return;

    // The minor offset at step i is i * rise / steps as quotient and remainder. Both factors are
    // below 2^32, so the product fits in 64 bits unsigned.
    const uint64_t start_product = static_cast<uint64_t>(first) * rise;
    uint64_t quotient = steps == 0 ? 0 : start_product / steps;
    uint64_t remainder = steps == 0 ? 0 : start_product % steps;
    const uint32_t pixel = to_pixel(pen.colour);
    for (int64_t step = first; step <= last; ++step) {
        // Halfway between two pixels the larger coordinate wins, so a line covers the same pixels
        // whichever end it starts from.
        const bool round_away = 2 * remainder > steps || (remainder != 0 && 2 * remainder == steps && minor_sign > 0);
        const int64_t minor = minor_start + minor_sign * static_cast<int64_t>(quotient + (round_away ? 1 : 0));
        const int64_t major = major_start + major_sign * step;
        paint_nib(surface, x_major ? major : minor, x_major ? minor : major, nib, pixel, mode);
        remainder += rise;
        if (remainder >= steps && steps != 0) {
            remainder -= steps;
            ++quotient;
        }
    }
}

}  // namespace

}  // namespace raster

namespace platform {

void line_to(Surface* surface, int32_t x, int32_t y) {
    if (surface == nullptr) return;
    const int32_t x0 = surface->x;
    const int32_t y0 = surface->y;
    surface->x = x;
    surface->y = y;
    if (!surface->pen) return;
    const Pen& pen = *surface->pen;
    if (surface->trace != nullptr) {
        raster::TraceLine("line")
            .number(x0)
            .number(y0)
            .number(x)
            .number(y)
            .number(raster::red_of(pen.colour))
            .number(raster::green_of(pen.colour))
            .number(raster::blue_of(pen.colour))
            .word(surface->mode == RasterMode::mask ? "mask" : "copy")
            .write(surface->trace);
    }
    raster::draw_line(*surface, x0, y0, x, y, pen, surface->mode);
}

}  // namespace platform
