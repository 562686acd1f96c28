// The font of the software surface on Linux: a bold sans-serif font that stands in for the system
// font of a dialog, found with fontconfig and drawn by FreeType in one-bit mode, as a dialog's
// system font is drawn without smoothing.
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstddef>
#include <cstdio>
#include <optional>
#include <string>

#include "surface/font.h"

namespace raster {

namespace {

// Close to the dialog system font: capitals about 9 pixels tall, descenders within the cell.
constexpr const char* font_pattern = "sans-serif:bold";
constexpr uint32_t font_pixel_size = 13;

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

}  // namespace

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

}  // namespace raster
