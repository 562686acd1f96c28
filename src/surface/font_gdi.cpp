// The font of the software surface on Windows: the system font itself, which is what a dialog's
// device context draws its texts in, rendered by GDI into a one-bit bitmap so that it keeps its
// unsmoothed look whatever font smoothing the desktop uses.
#include <windows.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

#include "surface/font.h"
#include "surface/raster_surface.h"

namespace raster {

namespace {

// Wide enough for any character of the system font.
constexpr int bitmap_width = 64;

struct MonochromeInfo {
    BITMAPINFOHEADER header;
    RGBQUAD colours[2];
};

// One glyph for each byte, rendered all at once.
using Glyphs = std::array<Glyph, 256>;

Glyphs render_glyphs() {
    Glyphs font;
    bool loaded = false;
    HDC dc = CreateCompatibleDC(nullptr);
    MonochromeInfo info{};
    info.header.biSize = sizeof info.header;
    info.header.biWidth = bitmap_width;
    info.header.biHeight = -text_cell_height;  // rows from the top
    info.header.biPlanes = 1;
    info.header.biBitCount = 1;
    info.header.biCompression = BI_RGB;
    info.colours[0] = RGBQUAD{0, 0, 0, 0};
    info.colours[1] = RGBQUAD{255, 255, 255, 0};
    void* bits = nullptr;
    HBITMAP bitmap = dc == nullptr ? nullptr
                                   : CreateDIBSection(dc, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS,
                                                      &bits, nullptr, 0);
    HGDIOBJ system_font = GetStockObject(SYSTEM_FONT);
    if (bitmap != nullptr && bits != nullptr && system_font != nullptr) {
        HGDIOBJ old_bitmap = SelectObject(dc, bitmap);
        HGDIOBJ old_font = SelectObject(dc, system_font);
        SetTextColor(dc, RGB(0, 0, 0));
        SetBkColor(dc, RGB(255, 255, 255));
        SetBkMode(dc, OPAQUE);
        const int stride = ((bitmap_width + 31) / 32) * 4;
        const auto* rows = static_cast<const unsigned char*>(bits);
        for (std::size_t code = 0; code < font.size(); ++code) {
            const char character = static_cast<char>(code);
            PatBlt(dc, 0, 0, bitmap_width, text_cell_height, WHITENESS);
            ExtTextOutA(dc, 0, 0, 0, nullptr, &character, 1, nullptr);
            SIZE size{};
            GetTextExtentPoint32A(dc, &character, 1, &size);
            GdiFlush();
            Glyph& glyph = font[code];
            glyph.advance = static_cast<int32_t>(size.cx);
            // The bitmap is the whole cell, its first row the cell's top.
            glyph.left = 0;
            glyph.top = baseline_row;
            glyph.width = std::min<int32_t>(glyph.advance, bitmap_width);
            glyph.rows = text_cell_height;
            glyph.ink.assign(static_cast<std::size_t>(glyph.width) * static_cast<std::size_t>(glyph.rows), false);
            for (int32_t row = 0; row < glyph.rows; ++row) {
                for (int32_t column = 0; column < glyph.width; ++column) {
                    const unsigned char byte = rows[row * stride + column / 8];
                    const bool black = ((byte >> (7 - column % 8)) & 1) == 0;
                    glyph.ink[static_cast<std::size_t>(row * glyph.width + column)] = black;
                }
            }
        }
        SelectObject(dc, old_font);
        SelectObject(dc, old_bitmap);
        loaded = true;
    }
    if (bitmap != nullptr) DeleteObject(bitmap);
    if (dc != nullptr) DeleteDC(dc);
    if (!loaded) {
        std::fprintf(stderr, "warning: the system font cannot be drawn; texts are drawn as empty white cells\n");
        font = Glyphs{};
    }
    return font;
}

}  // namespace

Glyph load_glyph(unsigned char byte) {
    static const Glyphs glyphs = render_glyphs();
    return glyphs[byte];
}

}  // namespace raster
