// The software surface itself: its framebuffer and size, pens, brushes, the raster mode, the
// current position and rectangle fills.
#include <algorithm>
#include <cinttypes>
#include <cstddef>
#include <utility>

#include "surface/raster_surface.h"
#include "surface/surface_state.h"

namespace raster {

namespace {

// What pixel_colour answers for a place that has no pixel; no colour of the pens' layout has it.
constexpr uint32_t no_pixel = 0xFFFFFFFFu;

int32_t at_least_zero(int32_t value) { return value < 0 ? 0 : value; }

}  // namespace

void fill_pixels(platform::Surface& surface, int64_t left, int64_t top, int64_t right, int64_t bottom,
                 uint32_t pixel) {
    left = std::max<int64_t>(left, 0);
    top = std::max<int64_t>(top, 0);
    right = std::min<int64_t>(right, surface.width);
    bottom = std::min<int64_t>(bottom, surface.height);
    if (left >= right || top >= bottom) return;
    for (int64_t row = top; row < bottom; ++row) {
        auto first = surface.pixels.begin() + static_cast<std::ptrdiff_t>(row * surface.width + left);
        std::fill(first, first + static_cast<std::ptrdiff_t>(right - left), pixel);
    }
}

platform::Surface* create_surface(int32_t width, int32_t height) {
    auto* surface = new platform::Surface;
    surface->width = at_least_zero(width);
    surface->height = at_least_zero(height);
    surface->pixels.assign(static_cast<std::size_t>(surface->width) * static_cast<std::size_t>(surface->height),
                           to_pixel(dialog_face_colour));
    return surface;
}

void destroy_surface(platform::Surface* surface) {
    if (surface != nullptr && surface->selected_pen != nullptr) surface->selected_pen->selected_into = nullptr;
    delete surface;
}

void resize_surface(platform::Surface* surface, int32_t width, int32_t height) {
    if (surface == nullptr) return;
    width = at_least_zero(width);
    height = at_least_zero(height);
    std::vector<uint32_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height),
                                 to_pixel(dialog_face_colour));
    const int32_t kept_width = std::min(width, surface->width);
    const int32_t kept_height = std::min(height, surface->height);
    for (int32_t row = 0; row < kept_height; ++row) {
        auto from = surface->pixels.begin() + static_cast<std::ptrdiff_t>(row) * surface->width;
        std::copy(from, from + kept_width, pixels.begin() + static_cast<std::ptrdiff_t>(row) * width);
    }
    surface->pixels = std::move(pixels);
    surface->width = width;
    surface->height = height;
}

int32_t surface_width(const platform::Surface* surface) { return surface == nullptr ? 0 : surface->width; }

int32_t surface_height(const platform::Surface* surface) { return surface == nullptr ? 0 : surface->height; }

const std::vector<uint32_t>& surface_pixels(const platform::Surface* surface) {
    static const std::vector<uint32_t> none;
    return surface == nullptr ? none : surface->pixels;
}

uint32_t pixel_colour(const platform::Surface* surface, int32_t x, int32_t y) {
    if (surface == nullptr || x < 0 || y < 0 || x >= surface->width || y >= surface->height) return no_pixel;
    const uint32_t pixel = surface->pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(surface->width) +
                                           static_cast<std::size_t>(x)];
    // The swap of red and blue is its own inverse.
    return to_pixel(pixel);
}

std::string trace_quoted(std::string_view text) {
    std::string quoted = "\"";
    for (const char character : text) {
        if (character == '"' || character == '\\') quoted += '\\';
        quoted += character;
    }
    return quoted + "\"";
}

void set_trace(platform::Surface* surface, std::FILE* trace) {
    if (surface != nullptr) surface->trace = trace;
}

const platform::Pen* selected_pen(const platform::Surface* surface) {
    return surface == nullptr ? nullptr : surface->selected_pen;
}

int32_t pens_deleted_while_selected(const platform::Surface* surface) {
    return surface == nullptr ? 0 : surface->pens_deleted_while_selected;
}

}  // namespace raster

namespace platform {

Pen* create_pen(int32_t width, uint32_t colour) {
    // As with the native pens, a width below one draws one pixel wide.
    return new Pen{std::max(width, 1), colour & 0xFFFFFFu};
}

Brush* create_brush(uint32_t colour) { return new Brush{colour & 0xFFFFFFu}; }

void delete_pen(Pen* pen) {
    if (pen == nullptr) return;
    if (Surface* surface = pen->selected_into) {
        ++surface->pens_deleted_while_selected;
        surface->selected_pen = nullptr;
    }
    delete pen;
}

void delete_brush(Brush* brush) { delete brush; }

void select_pen(Surface* surface, Pen* pen) {
    if (surface == nullptr || pen == nullptr) return;
    // Each side forgets the other when the pair is undone, so that neither is left pointing at a
    // pen or surface that is gone.
    if (surface->selected_pen != nullptr) surface->selected_pen->selected_into = nullptr;
    if (pen->selected_into != nullptr) pen->selected_into->selected_pen = nullptr;
    surface->selected_pen = pen;
    pen->selected_into = surface;
    surface->pen = *pen;
}

void set_raster_mode(Surface* surface, RasterMode mode) {
    if (surface != nullptr) surface->mode = mode;
}

void move_to(Surface* surface, int32_t x, int32_t y) {
    if (surface == nullptr) return;
    surface->x = x;
    surface->y = y;
}

void fill_rect(Surface* surface, const PixelRect& rect, Brush* brush) {
    if (surface == nullptr || brush == nullptr) return;
    if (surface->trace != nullptr) {
        std::fprintf(surface->trace, "fill %" PRId32 " %" PRId32 " %" PRId32 " %" PRId32 " %" PRIu32 " %" PRIu32
                                     " %" PRIu32 "\n",
                     rect.left, rect.top, rect.right, rect.bottom, raster::red_of(brush->colour),
                     raster::green_of(brush->colour), raster::blue_of(brush->colour));
    }
    raster::fill_pixels(*surface, rect.left, rect.top, rect.right, rect.bottom, raster::to_pixel(brush->colour));
}

}  // namespace platform
