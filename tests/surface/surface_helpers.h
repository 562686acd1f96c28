// Small helpers for the tests of the software drawing surface: colours, a surface that goes
// with the test, drawing in one call, and views of the pixels.
#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "surface/raster_surface.h"

namespace surface_test {

using platform::Brush;
using platform::Pen;
using platform::PixelRect;
using platform::RasterMode;
using platform::Surface;

constexpr int32_t int_min = std::numeric_limits<int32_t>::min();
constexpr int32_t int_max = std::numeric_limits<int32_t>::max();

// Colours in the pens' layout.
constexpr uint32_t black = 0x000000;
constexpr uint32_t white = 0xFFFFFF;
constexpr uint32_t red = 0x0000FF;
constexpr uint32_t green = 0x00FF00;

// A surface that is destroyed with the test, and pens and brushes likewise.
struct SurfaceHandle {
    Surface* surface;
    SurfaceHandle(int32_t width, int32_t height) : surface(raster::create_surface(width, height)) {}
    ~SurfaceHandle() { raster::destroy_surface(surface); }
    SurfaceHandle(const SurfaceHandle&) = delete;
    SurfaceHandle& operator=(const SurfaceHandle&) = delete;
    operator Surface*() const { return surface; }
};

inline void fill(Surface* surface, PixelRect rect, uint32_t colour) {
    Brush* brush = platform::create_brush(colour);
    platform::fill_rect(surface, rect, brush);
    platform::delete_brush(brush);
}

inline void line(Surface* surface, int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t colour, int32_t width = 2,
          RasterMode mode = RasterMode::copy) {
    Pen* pen = platform::create_pen(width, colour);
    platform::select_pen(surface, pen);
    platform::set_raster_mode(surface, mode);
    platform::move_to(surface, x0, y0);
    platform::line_to(surface, x1, y1);
    platform::delete_pen(pen);
}

// The surface as rows of '#' where the pixel has the colour and '.' elsewhere.
inline std::vector<std::string> picture(const Surface* surface, uint32_t colour) {
    std::vector<std::string> rows;
    for (int32_t y = 0; y < raster::surface_height(surface); ++y) {
        std::string row;
        for (int32_t x = 0; x < raster::surface_width(surface); ++x) {
            row += raster::pixel_colour(surface, x, y) == colour ? '#' : '.';
        }
        rows.push_back(row);
    }
    return rows;
}

// The part of a surface that starts at (left, top) and has the given size, as pixel values.
inline std::vector<uint32_t> crop(const Surface* surface, int32_t left, int32_t top, int32_t width, int32_t height) {
    std::vector<uint32_t> pixels;
    for (int32_t y = top; y < top + height; ++y) {
        for (int32_t x = left; x < left + width; ++x) pixels.push_back(raster::pixel_colour(surface, x, y));
    }
    return pixels;
}

// The surface's pixels as the red, green and blue bytes of a picture's rows.
inline std::vector<uint8_t> rgb_of(const Surface* surface) {
    std::vector<uint8_t> rgb;
    for (const uint32_t pixel : raster::surface_pixels(surface)) {
        rgb.insert(rgb.end(), {uint8_t(pixel >> 16), uint8_t(pixel >> 8), uint8_t(pixel)});
    }
    return rgb;
}

inline int count_colour(const Surface* surface, uint32_t colour) {
    int count = 0;
    for (int32_t y = 0; y < raster::surface_height(surface); ++y) {
        for (int32_t x = 0; x < raster::surface_width(surface); ++x) {
            if (raster::pixel_colour(surface, x, y) == colour) ++count;
        }
    }
    return count;
}

}  // namespace surface_test
