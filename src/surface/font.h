// The glyphs of the software surface's font, one for each byte of a text, and the backend that
// renders them: FreeType with fontconfig on Linux, GDI on Windows. Shared by the files of the
// raster library only.
#pragma once

#include <cstdint>
#include <vector>

namespace raster {

// Rows from the top of the cell down to the baseline.
constexpr int32_t baseline_row = 12;
// Cell width of a character when no font could be loaded.
constexpr int32_t fallback_advance = 8;

struct Glyph {
    int32_t advance = fallback_advance;
    int32_t left = 0;  // from the pen position right to the bitmap's first column
    int32_t top = 0;   // from the baseline up to the bitmap's first row
    int32_t width = 0;
    int32_t rows = 0;
    std::vector<bool> ink;  // rows x width, true where the character is black
};

// The glyph of a byte of a text, a Latin-1 character, the same whenever and in whatever order it is
// asked for. The first call opens the font, which stays open for the run; without a font to give,
// a warning is printed once and every glyph is an empty cell of the fallback advance.
Glyph load_glyph(unsigned char byte);

}  // namespace raster
