// Text lines: black characters on opaque white cells, in a bold sans-serif font that stands in for
// the system font of a dialog. The font comes from fontconfig and is drawn by FreeType in one-bit
// mode: a dialog's system font is drawn without smoothing.
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <array>
#include <cinttypes>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "platform/raster/raster_surface.h"
#include "platform/raster/surface_state.h"

namespace raster {

namespace {

// Close to the dialog system font: capitals about 9 pixels tall, descenders within the cell.
constexpr const char* font_pattern = "sans-serif:bold";
constexpr uint32_t font_pixel_size = 13;
// Rows from the top of the cell down to the baseline.
constexpr int32_t baseline_row = 12;
// Cell width of a character when no font could be loaded.
constexpr int32_t fallback_advance = 8;

constexpr uint32_t white = 0xFFFFFF;
constexpr uint32_t black = 0x000000;

struct Glyph {
    int32_t advance = fallback_advance;
    int32_t left = 0;  // from the pen position right to the bitmap's first column
    int32_t top = 0;   // from the baseline up to the bitmap's first row
    int32_t width = 0;
    int32_t rows = 0;
    std::vector<bool> ink;  // rows x width, true where the character is black
};

// One glyph for each byte; the bytes of a text are Latin-1 characters.
using Font = std::array<Glyph, 256>;

struct FontFile {
    std::string path;
    int index = 0;
};

std::optional<FontFile> find_font_file() {
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (config == nullptr) return std::nullopt;
    std::optional<FontFile> found;
    if (FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(font_pattern))) {
        FcConfigSubstitute(config, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        if (FcPattern* match = FcFontMatch(config, pattern, &result)) {
            FcChar8* file = nullptr;
            int index = 0;
            if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
                FcPatternGetInteger(match, FC_INDEX, 0, &index);
                found = FontFile{reinterpret_cast<const char*>(file), index};
            }
            FcPatternDestroy(match);
        }
        FcPatternDestroy(pattern);
    }
    FcConfigDestroy(config);
    return found;
}

Glyph render_glyph(FT_Face face, unsigned char byte) {
    Glyph glyph;
    if (FT_Load_Char(face, byte, FT_LOAD_TARGET_MONO) != 0) return glyph;
    FT_GlyphSlot slot = face->glyph;
    glyph.advance = static_cast<int32_t>((slot->advance.x + 32) / 64);
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_MONO) != 0) return glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    if (bitmap.pixel_mode != FT_PIXEL_MODE_MONO) return glyph;
    glyph.left = slot->bitmap_left;
    glyph.top = slot->bitmap_top;
    glyph.width = static_cast<int32_t>(bitmap.width);
    glyph.rows = static_cast<int32_t>(bitmap.rows);
    glyph.ink.resize(static_cast<std::size_t>(glyph.width) * static_cast<std::size_t>(glyph.rows));
    const int32_t stride = bitmap.pitch < 0 ? -bitmap.pitch : bitmap.pitch;
    for (int32_t row = 0; row < glyph.rows; ++row) {
        // A negative pitch stores the bottom row first.
        const int32_t stored_row = bitmap.pitch < 0 ? glyph.rows - 1 - row : row;
        const unsigned char* bits = bitmap.buffer + static_cast<std::ptrdiff_t>(stored_row) * stride;
        for (int32_t column = 0; column < glyph.width; ++column) {
            const bool set = ((bits[column / 8] >> (7 - column % 8)) & 1) != 0;
            glyph.ink[static_cast<std::size_t>(row * glyph.width + column)] = set;
        }
    }
    return glyph;
}

// All 256 glyphs are rendered at once, so that FreeType and fontconfig are done with when this
// returns and nothing of theirs stays open for the rest of the run.
Font load_font() {
    Font font;
    bool loaded = false;
    if (const std::optional<FontFile> file = find_font_file()) {
        FT_Library library = nullptr;
        if (FT_Init_FreeType(&library) == 0) {
            FT_Face face = nullptr;
            if (FT_New_Face(library, file->path.c_str(), file->index, &face) == 0) {
                if (FT_Set_Pixel_Sizes(face, 0, font_pixel_size) == 0) {
                    for (std::size_t code = 0; code < font.size(); ++code) {
                        font[code] = render_glyph(face, static_cast<unsigned char>(code));
                    }
                    loaded = true;
                }
                FT_Done_Face(face);
            }
            FT_Done_FreeType(library);
        }
    }
    if (!loaded) {
        std::fprintf(stderr, "warning: no font found for \"%s\"; texts are drawn as empty white cells\n",
                     font_pattern);
        font = Font{};
    }
    return font;
}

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
