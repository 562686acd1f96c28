// Text lines: black characters on opaque white cells, in the font of the system's backend
// (font.h), which stands in for the system font of a dialog.
//
// Each glyph is turned once, the first time it is drawn, into rows of bits, and a text is drawn by
// filling its cell and setting the pixels of the set bits, clipped a row at a time; the glyphs'
// shapes come from whichever face the backend chose.
#include <algorithm>
#include <array>
#include <bit>
#include <limits>
#include <optional>
#include <vector>

#include "surface/font.h"
#include "surface/raster_surface.h"
#include "surface/surface_state.h"

namespace raster {

namespace {

constexpr uint32_t white = 0xFFFFFF;
constexpr uint32_t black = 0x000000;

constexpr int32_t bits_per_word = 64;

// A glyph as rows of 64-bit words, the lowest bit of a row's first word its first column.
struct GlyphBits {
    int32_t advance = fallback_advance;
    int32_t left = 0;
    int32_t top = 0;
    int32_t rows = 0;
    int32_t words_per_row = 0;
    std::vector<uint64_t> words;  // rows x words_per_row
};

GlyphBits bits_of(const Glyph& glyph) {
    GlyphBits bits;
    bits.advance = glyph.advance;
    bits.left = glyph.left;
    bits.top = glyph.top;
    bits.rows = glyph.rows;
    bits.words_per_row = (glyph.width + bits_per_word - 1) / bits_per_word;
    bits.words.assign(static_cast<std::size_t>(bits.rows) * static_cast<std::size_t>(bits.words_per_row), 0);
    for (int32_t row = 0; row < glyph.rows; ++row) {
        for (int32_t column = 0; column < glyph.width; ++column) {
            if (!glyph.ink[static_cast<std::size_t>(row * glyph.width + column)]) continue;
            bits.words[static_cast<std::size_t>(row * bits.words_per_row + column / bits_per_word)] |=
                uint64_t{1} << (column % bits_per_word);
        }
    }
    return bits;
}

// The glyphs as they are first needed: a text of the map uses a few dozen of the 256.
const GlyphBits& glyph_of(char character) {
    static std::array<std::optional<GlyphBits>, 256> glyphs;
    std::optional<GlyphBits>& glyph = glyphs[static_cast<unsigned char>(character)];
    if (!glyph) glyph = bits_of(load_glyph(static_cast<unsigned char>(character)));
    return *glyph;
}

int64_t width_of(std::string_view text) {
    int64_t width = 0;
    for (const char character : text) width += glyph_of(character).advance;
    return width;
}

// The bits of a word whose columns, counted from first_column, lie in [left, right).
uint64_t columns_within(int64_t first_column, int64_t left, int64_t right) {
    const int64_t low = std::clamp<int64_t>(left - first_column, 0, bits_per_word);
    const int64_t high = std::clamp<int64_t>(right - first_column, 0, bits_per_word);
    if (low >= high) return 0;
    const uint64_t below_high = high == bits_per_word ? ~uint64_t{0} : (uint64_t{1} << high) - 1;
    return below_high & ~((uint64_t{1} << low) - 1);
}

}  // namespace

int32_t text_width(std::string_view text) {
    const int64_t width = width_of(text);
    return width > std::numeric_limits<int32_t>::max() ? std::numeric_limits<int32_t>::max()
                                                       : static_cast<int32_t>(width);
}

}  // namespace raster

namespace platform {

void draw_text(Surface* surface, int32_t x, int32_t y, std::string_view text) {
    if (surface == nullptr) return;
    if (surface->trace != nullptr) raster::TraceLine("text").number(x).number(y).quoted(text).write(surface->trace);
    if (text.empty()) return;

    const int64_t cell_left = x;
    const int64_t cell_top = y;
    const int64_t cell_right = cell_left + raster::width_of(text);
    const int64_t cell_bottom = cell_top + raster::text_cell_height;
    raster::fill_pixels(*surface, cell_left, cell_top, cell_right, cell_bottom, raster::white);

    // Ink that reaches beyond the cell (a negative side bearing, a tall accent) is cut at the cell,
    // which is all the text covers.
    const int64_t left = std::max<int64_t>(cell_left, 0);
    const int64_t top = std::max<int64_t>(cell_top, 0);
    const int64_t right = std::min<int64_t>(cell_right, surface->width);
    const int64_t bottom = std::min<int64_t>(cell_bottom, surface->height);
    if (left >= right || top >= bottom) return;
    // The ink goes over the cell's fill, which was a fill of whole rows when the text is as wide.
    for (int64_t row = top; row < bottom; ++row) raster::note_drawn(*surface, row, left, right - 1);
    int64_t pen_x = cell_left;
    for (const char character : text) {
        const raster::GlyphBits& glyph = raster::glyph_of(character);
        const int64_t glyph_left = pen_x + glyph.left;
        const int64_t glyph_top = cell_top + raster::baseline_row - glyph.top;
        pen_x += glyph.advance;
        const int64_t first_row = std::max<int64_t>(top - glyph_top, 0);
        const int64_t end_row = std::min<int64_t>(bottom - glyph_top, glyph.rows);
        for (int32_t word = 0; word < glyph.words_per_row; ++word) {
            const int64_t first_column = glyph_left + int64_t{raster::bits_per_word} * word;
            const uint64_t visible = raster::columns_within(first_column, left, right);
            if (visible == 0) continue;
            for (int64_t row = first_row; row < end_row; ++row) {
                uint64_t ink = glyph.words[static_cast<std::size_t>(row * glyph.words_per_row + word)] & visible;
                const int64_t word_start = (glyph_top + row) * surface->width + first_column;
                for (; ink != 0; ink &= ink - 1) {
                    surface->pixels[static_cast<std::size_t>(word_start + std::countr_zero(ink))] = raster::black;
                }
            }
        }
    }
}

}  // namespace platform
