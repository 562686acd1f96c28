// Text lines: black characters on opaque white cells, in the font of the system's backend
// (font.h), which stands in for the system font of a dialog.
//
// Each glyph is turned once, the first time it is drawn, into rows of bits, and each text once
// into the picture of its cell, white with the pixels of the set bits black, which is kept and
// copied onto the surface, clipped a row at a time, whenever the text is drawn again. The glyphs'
// shapes come from whichever face the backend chose.
#include <algorithm>
#include <array>
#include <bit>
#include <limits>
#include <optional>
#include <string>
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

// Sets the pixels of the text's ink black, for the text's cell with its top left corner at
// (cell_left, cell_top) in rows of `stride` pixels, within [left, right) x [top, bottom). Ink that
// reaches beyond the cell (a negative side bearing, a tall accent) is cut at the cell, which is all
// the text covers.
void draw_ink(std::string_view text, uint32_t* pixels, int64_t stride, int64_t cell_left, int64_t cell_top,
              int64_t left, int64_t top, int64_t right, int64_t bottom) {
    int64_t pen_x = cell_left;
    for (const char character : text) {
        const GlyphBits& glyph = glyph_of(character);
        const int64_t glyph_left = pen_x + glyph.left;
        const int64_t glyph_top = cell_top + baseline_row - glyph.top;
        pen_x += glyph.advance;
        const int64_t first_row = std::max<int64_t>(top - glyph_top, 0);
        const int64_t end_row = std::min<int64_t>(bottom - glyph_top, glyph.rows);
        for (int32_t word = 0; word < glyph.words_per_row; ++word) {
            const int64_t first_column = glyph_left + int64_t{bits_per_word} * word;
            const uint64_t visible = columns_within(first_column, left, right);
            if (visible == 0) continue;
            for (int64_t row = first_row; row < end_row; ++row) {
                uint64_t ink = glyph.words[static_cast<std::size_t>(row * glyph.words_per_row + word)] & visible;
                uint32_t* const word_start = pixels + (glyph_top + row) * stride + first_column;
                for (; ink != 0; ink &= ink - 1) word_start[std::countr_zero(ink)] = black;
            }
        }
    }
}

// A text's cell as it is drawn: white, with the ink black, row by row.
struct CellPicture {
    std::string text;
    int64_t width = 0;
    std::vector<uint32_t> pixels;  // text_cell_height rows of the cell's width
};

// The widest cell kept as a picture; a wider text is drawn glyph by glyph where it lands.
constexpr int64_t widest_kept_cell = 640;
// How many cells are kept: the map draws the same labels and readouts tick after tick, a few
// dozen of them with the demo's data and over a hundred with full tables, and a few change from
// one tick to the next. Each text has its place among them, found by its hash.
constexpr std::size_t kept_cells = 512;

std::size_t place_of(std::string_view text) {
    uint32_t hash = 2166136261u;  // FNV-1a
    for (const char character : text) hash = (hash ^ static_cast<unsigned char>(character)) * 16777619u;
    return hash % kept_cells;
}

// The picture of a text's cell, drawn the first time the text is asked for and kept until a text
// of the same place takes it; null for a text wider than the widest cell kept.
const CellPicture* picture_of(std::string_view text) {
    static std::array<CellPicture, kept_cells> pictures;
    CellPicture& picture = pictures[place_of(text)];
    if (picture.text == text) return &picture;
    const int64_t width = width_of(text);
    if (width > widest_kept_cell) return nullptr;
    picture.text.assign(text);
    picture.width = width;
    picture.pixels.assign(static_cast<std::size_t>(width * text_cell_height), white);
    draw_ink(text, picture.pixels.data(), width, 0, 0, 0, 0, width, text_cell_height);
    return &picture;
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
    // A cell below, above or right of the surface shows nothing, whatever its width.
    if (cell_top >= surface->height || cell_top + raster::text_cell_height <= 0 || cell_left >= surface->width) return;
    const raster::CellPicture* const picture = raster::picture_of(text);
    const int64_t cell_width = picture != nullptr ? picture->width : raster::width_of(text);
    const int64_t left = std::max<int64_t>(cell_left, 0);
    const int64_t top = std::max<int64_t>(cell_top, 0);
    const int64_t right = std::min<int64_t>(cell_left + cell_width, surface->width);
    const int64_t bottom = std::min<int64_t>(cell_top + raster::text_cell_height, surface->height);
    if (left >= right || top >= bottom) return;

    if (picture == nullptr) {
        raster::fill_pixels(*surface, left, top, right, bottom, raster::white);
        // The ink goes over the fill, which was a fill of whole rows when the text is as wide.
        for (int64_t row = top; row < bottom; ++row) raster::note_drawn(*surface, row, left, right - 1);
        raster::draw_ink(text, surface->pixels.data(), surface->width, cell_left, cell_top, left, top, right, bottom);
        return;
    }
    // The part of the cell on the surface, copied row by row.
    const auto columns = static_cast<std::size_t>(right - left);
    for (int64_t row = top; row < bottom; ++row) {
        raster::note_drawn(*surface, row, left, right - 1);
        const uint32_t* const from = picture->pixels.data() + (row - cell_top) * cell_width + (left - cell_left);
        std::copy_n(from, columns, surface->pixels.data() + row * surface->width + left);
    }
}

}  // namespace platform
