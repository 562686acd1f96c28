// Lines with the selected pen: a thin path from the current position to the end point, both ends
// included, each path pixel widened to the pen's square nib and combined by the raster mode.
//
// The core passes end points anywhere in the int32 range (points far off the map project to huge
// pixel coordinates). Only the steps whose nib can reach the surface are walked, and the path is
// computed in 64 bits from the exact line, so a clipped line paints the very pixels the whole line
// would, and a line from INT32_MIN to INT32_MAX costs no more than one across the surface.
#include <algorithm>
#include <type_traits>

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

// The minor offset of a path's step: i * rise / steps rounded to the nearest integer, where
// halfway between two pixels the larger coordinate wins, so that a line covers the same pixels
// whichever end it starts from. It is kept as the rounded offset and the exact one's excess over
// it, offset + excess / steps with excess in (-steps / 2, steps / 2].
struct MinorOffset {
    int64_t rise = 0;
    int64_t steps = 0;  // above 0
    int64_t tie_up = 0;  // 1 where the minor coordinate grows with the offset, else 0
    int64_t offset = 0;
    int64_t excess = 0;

    // Rounds up where the excess is past the halfway point; true when the offset grew.
    bool settle() {
        if (2 * excess + tie_up <= steps) return false;
        excess -= steps;
        ++offset;
        return true;
    }
    // The next step's offset; true when it grew.
    bool advance() {
        excess += rise;
        return settle();
    }
};

// The offset at a step. Both factors of step * rise are below 2^32, so the product fits in 64
// bits unsigned.
MinorOffset minor_offset_at(int64_t step, int64_t rise, int64_t steps, int64_t tie_up) {
    const uint64_t product = static_cast<uint64_t>(step) * static_cast<uint64_t>(rise);
    const auto divisor = static_cast<uint64_t>(steps);
    MinorOffset at{rise, steps, tie_up, static_cast<int64_t>(product / divisor),
                   static_cast<int64_t>(product % divisor)};
    at.settle();
    return at;
}

// A path whose every nib lies on the surface: the first nib's top left pixel, how many nibs, and
// how the pixel moves a step along the major axis and, where the minor offset grows, along the
// minor one.
struct PathOnSurface {
    int64_t x = 0;
    int64_t y = 0;
    int64_t count = 0;
    int64_t major_x = 0;
    int64_t major_y = 0;
    int64_t minor_x = 0;
    int64_t minor_y = 0;
    MinorOffset offset;
};

// Paints the path's nibs of size x size pixels without clipping; the side and the raster mode
// are constants where the caller can make them so.
template <typename Side, typename Masks>
void paint_path_on_surface(platform::Surface& surface, PathOnSurface path, Side size, Masks masks, uint32_t pixel) {
    const int64_t stride = surface.width;
    uint32_t* target = surface.pixels.data() + path.y * stride + path.x;
    platform::RowFill* fills = surface.row_fills.empty() ? nullptr : surface.row_fills.data() + path.y;
    const int64_t major_move = path.major_y * stride + path.major_x;
    const int64_t minor_move = path.minor_y * stride + path.minor_x;
    int64_t x = path.x;
    for (int64_t step = 0; step < path.count; ++step) {
        if (fills != nullptr) {
            const uint64_t blocks = blocks_of_columns(x, x + size - 1);
            for (int64_t row = 0; row < size; ++row) fills[row].drawn_blocks |= blocks;
        }
        for (int64_t row = 0; row < size; ++row) {
            uint32_t* const nib_row = target + row * stride;
            for (int64_t column = 0; column < size; ++column) nib_row[column] = masks ? nib_row[column] & pixel : pixel;
        }
        const bool grows = path.offset.advance();
        target += grows ? major_move + minor_move : major_move;
        x += grows ? path.major_x + path.minor_x : path.major_x;
        if (fills != nullptr) fills += grows ? path.major_y + path.minor_y : path.major_y;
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

    if (steps == 0) {
        paint_nib(surface, x0, y0, nib, to_pixel(pen.colour), mode);
        return;
    }

    MinorOffset offset = minor_offset_at(first, static_cast<int64_t>(rise), static_cast<int64_t>(steps),
                                         minor_sign > 0 ? 1 : 0);
    const uint32_t pixel = to_pixel(pen.colour);

    // A line whose every nib lies on the surface, as the map's outlines and legs mostly do, is
    // painted without clipping each step.
    const int64_t minor_extent = x_major ? surface.height : surface.width;
    const int64_t major_first = major_start + major_sign * first;
    const int64_t major_last = major_start + major_sign * last;
    const int64_t minor_first = minor_start + minor_sign * offset.offset;
    const int64_t minor_last =
        minor_start + minor_sign * minor_offset_at(last, offset.rise, offset.steps, offset.tie_up).offset;
    const auto on_surface = [&](int64_t a, int64_t b, int64_t extent) {
        return std::min(a, b) + nib.low >= 0 && std::max(a, b) + nib.high < extent;
    };
    if (on_surface(major_first, major_last, major_extent) && on_surface(minor_first, minor_last, minor_extent)) {
        PathOnSurface path;
        path.x = (x_major ? major_first : minor_first) + nib.low;
        path.y = (x_major ? minor_first : major_first) + nib.low;
        path.count = last - first + 1;
        path.major_x = x_major ? major_sign : 0;
        path.major_y = x_major ? 0 : major_sign;
        path.minor_x = x_major ? 0 : minor_sign;
        path.minor_y = x_major ? minor_sign : 0;
        path.offset = offset;
        const int64_t size = nib.high - nib.low + 1;
        const bool masks = mode == platform::RasterMode::mask;
        // The map's pens are 2 pixels wide: a constant side lets the nib's loops unroll.
        if (size == 2 && masks) {
            paint_path_on_surface(surface, path, std::integral_constant<int64_t, 2>{}, std::true_type{}, pixel);
        } else if (size == 2) {
            paint_path_on_surface(surface, path, std::integral_constant<int64_t, 2>{}, std::false_type{}, pixel);
        } else {
            paint_path_on_surface(surface, path, size, masks, pixel);
        }
        return;
    }

    for (int64_t step = first; step <= last; ++step) {
        const int64_t minor = minor_start + minor_sign * offset.offset;
        const int64_t major = major_start + major_sign * step;
        paint_nib(surface, x_major ? major : minor, x_major ? minor : major, nib, pixel, mode);
        offset.advance();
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
