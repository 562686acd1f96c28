// Text lines: black characters on opaque white cells, in the font of the system's backend
// (font.h), which stands in for the system font of a dialog.
#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <limits>
#include <string>

#include "surface/font.h"
#include "surface/raster_surface.h"
#include "surface/surface_state.h"

namespace raster {

namespace {

constexpr uint32_t white = 0xFFFFFF;
constexpr uint32_t black = 0x000000;

const Font& font() {
    static const Font loaded = load_font();
    return loaded;
}

int64_t width_of(const Font& glyphs, std::string_view text) {
    int64_t width = 0;
    for (const char character : text) width += glyphs[static_cast<unsigned char>(character)].advance;
    return width;
}

void trace_text(std::FILE* trace, int32_t x, int32_t y, std::string_view text) {
    std::fprintf(trace, "text %" PRId32 " %" PRId32 " ", x, y);
    const std::string quoted = trace_quoted(text) + "\n";
    std::fwrite(quoted.data(), 1, quoted.size(), trace);
}

}  // namespace

int32_t text_width(std::string_view text) {
    const int64_t width = width_of(font(), text);
    return width > std::numeric_limits<int32_t>::max() ? std::numeric_limits<int32_t>::max()
                                                       : static_cast<int32_t>(width);
}

}  // namespace raster

namespace platform {

void draw_text(Surface* surface, int32_t x, int32_t y, std::string_view text) {
    if (surface == nullptr) return;
    if (surface->trace != nullptr) raster::trace_text(surface->trace, x, y, text);
    if (text.empty()) return;

    const raster::Font& glyphs = raster::font();
    const int64_t cell_left = x;
    const int64_t cell_top = y;
    const int64_t cell_right = cell_left + raster::width_of(glyphs, text);
    const int64_t cell_bottom = cell_top + raster::text_cell_height;
    raster::fill_pixels(*surface, cell_left, cell_top, cell_right, cell_bottom, raster::white);

    // Ink that reaches beyond the cell (a negative side bearing, a tall accent) is cut at the cell,
    // which is all the text covers.
    const int64_t left = std::max<int64_t>(cell_left, 0);
    const int64_t top = std::max<int64_t>(cell_top, 0);
    const int64_t right = std::min<int64_t>(cell_right, surface->width);
    const int64_t bottom = std::min<int64_t>(cell_bottom, surface->height);
    int64_t pen_x = cell_left;
    for (const char character : text) {
        const raster::Glyph& glyph = glyphs[static_cast<unsigned char>(character)];
        const int64_t glyph_left = pen_x + glyph.left;
        const int64_t glyph_top = cell_top + raster::baseline_row - glyph.top;
        for (int32_t row = 0; row < glyph.rows; ++row) {
            const int64_t py = glyph_top + row;
            if (py < top || py >= bottom) continue;
            for (int32_t column = 0; column < glyph.width; ++column) {
                const int64_t px = glyph_left + column;
                if (px < left || px >= right) continue;
                if (!glyph.ink[static_cast<std::size_t>(row * glyph.width + column)]) continue;
                surface->pixels[static_cast<std::size_t>(py * surface->width + px)] = raster::black;
            }
        }
        pen_x += glyph.advance;
    }
}

}  // namespace platform
