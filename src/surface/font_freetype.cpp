// The font of the software surface on Linux: a bold condensed sans-serif font that stands in for
// the system font of a dialog, found with fontconfig and drawn by FreeType in one-bit mode, as a
// dialog's system font is drawn without smoothing.
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstddef>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "surface/font.h"

namespace raster {

namespace {

// Close to the dialog system font: capitals about 9 pixels tall, descenders within the cell, and
// as narrow, so that the readouts at their fixed places fit the 240-pixel map as they do on
// Windows ("LO 15 30" at 184 is 56 pixels wide). A family of Debian's fonts-dejavu-extra by its
// name, so that every Linux machine that has the package draws the same pictures.
constexpr const char* font_family = "DejaVu Sans Condensed";
constexpr const char* font_pattern = "DejaVu Sans Condensed:bold";
constexpr uint32_t font_pixel_size = 12;

struct FontFile {
    std::string path;
    int index = 0;
};

// Whether one of the names of the matched font is the family; fontconfig gives the nearest font
// it has when the family is missing.
bool has_family(FcPattern* match, const char* family) {
    FcChar8* name = nullptr;
    for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &name) == FcResultMatch; ++i) {
        if (std::string_view(reinterpret_cast<const char*>(name)) == family) return true;
    }
    return false;
}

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
                if (!has_family(match, font_family)) {
                    std::fprintf(stderr,
                                 "warning: the font \"%s\" is not installed (Debian: fonts-dejavu-extra); texts "
                                 "are drawn in %s and may not fit their places\n",
                                 font_family, found->path.c_str());
                }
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

// The font for the rest of the run, once it is open; rendering a glyph depends on nothing but
// the glyph itself, so the glyphs can be rendered as they are first needed, in any order.
struct OpenFont {
    FT_Library library = nullptr;
    FT_Face face = nullptr;  // null when the system has no font to give

    // fontconfig is done with once the file is found.
    OpenFont() {
        if (const std::optional<FontFile> file = find_font_file()) {
            if (FT_Init_FreeType(&library) == 0 &&
                FT_New_Face(library, file->path.c_str(), file->index, &face) == 0 &&
                FT_Set_Pixel_Sizes(face, 0, font_pixel_size) != 0) {
                FT_Done_Face(face);
                face = nullptr;
            }
        }
        if (face == nullptr) {
            std::fprintf(stderr, "warning: no font found for \"%s\"; texts are drawn as empty white cells\n",
                         font_pattern);
        }
    }
    OpenFont(const OpenFont&) = delete;
    OpenFont& operator=(const OpenFont&) = delete;
    ~OpenFont() {
        if (face != nullptr) FT_Done_Face(face);
        if (library != nullptr) FT_Done_FreeType(library);
    }
};

}  // namespace

Glyph load_glyph(unsigned char byte) {
    static const OpenFont font;
    return font.face == nullptr ? Glyph{} : render_glyph(font.face, byte);
}

}  // namespace raster
