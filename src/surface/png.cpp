// PNG pictures of a surface, written with libpng: a palette picture when the surface holds at
// most 256 colours, as the map always does, and 8-bit RGB otherwise.
//
// The settings are chosen by measurement on the demo flight's 2102 pictures: each row filtered
// by its difference to the row above (the map's areas and labels repeat down the rows), and
// deflate matching runs only (Z_RLE). Against RGB with libpng's defaults, this writes a picture
// in about a sixth of the time and a third fewer bytes, and none of the pictures larger.
#include <png.h>
#include <zlib.h>

#include <array>
#include <cstdio>
#include <cstring>

#include "surface/palette.h"
#include "surface/raster_surface.h"
#include "surface/surface_state.h"

namespace raster {

namespace {

// The surface's pixels as palette indices, in the order the colours first appear.
struct PalettePicture {
    std::vector<png_byte> indices;
    Palette palette;
};

// False when the surface holds more colours than a palette has room for.
bool to_palette(const std::vector<uint32_t>& pixels, PalettePicture& picture) {
    PaletteIndex index_of;
    picture.indices.resize(pixels.size());
    // Run by run: most pixels continue a run of the one before.
    const std::size_t count = pixels.size();
    for (std::size_t start = 0, end = 0; start < count; start = end) {
        png_byte index = 0;
        if (!index_of.find_or_add(pixels[start], picture.palette, index)) return false;
        for (end = start + 1; end < count && pixels[end] == pixels[start]; ++end) {
        }
        std::memset(picture.indices.data() + start, index, end - start);
    }
    return true;
}

// libpng reports its errors by a longjmp back into this function, so it holds nothing with a
// destructor and changes no local after the setjmp; the rows are prepared by the caller. A
// palette of no colours means an RGB picture.
bool write_rows(std::FILE* file, png_uint_32 width, png_uint_32 height, png_bytepp rows, const png_color* palette,
                int palette_size) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (png == nullptr) return false;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    if (palette_size > 0) {
        png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_set_PLTE(png, info, palette, palette_size);
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
        png_set_compression_strategy(png, Z_RLE);
    } else {
        png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                     PNG_FILTER_TYPE_DEFAULT);
    }
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

bool write_png(const platform::Surface* surface, std::FILE* file) {
    if (surface == nullptr) return false;
    const auto width = static_cast<std::size_t>(surface->width);
    const auto height = static_cast<std::size_t>(surface->height);
    PalettePicture picture;
    std::vector<png_byte> bytes;
    std::size_t bytes_per_pixel = 1;
    if (!to_palette(surface->pixels, picture)) {
        picture.palette.count = 0;
        bytes_per_pixel = 3;
        bytes.resize(width * height * 3);
        for (std::size_t index = 0; index < width * height; ++index) {
            const uint32_t pixel = surface->pixels[index];
            bytes[index * 3] = static_cast<png_byte>(pixel >> 16);
            bytes[index * 3 + 1] = static_cast<png_byte>(pixel >> 8);
            bytes[index * 3 + 2] = static_cast<png_byte>(pixel);
        }
    }
    std::array<png_color, palette_limit> colours{};
    for (std::size_t i = 0; i < picture.palette.count; ++i) {
        const uint32_t colour = picture.palette.colours[i];
        colours[i] = png_color{static_cast<png_byte>(colour >> 16), static_cast<png_byte>(colour >> 8),
                               static_cast<png_byte>(colour)};
    }
    png_byte* first = picture.palette.count > 0 ? picture.indices.data() : bytes.data();
    std::vector<png_bytep> rows(height);
    for (std::size_t row = 0; row < height; ++row) rows[row] = first + row * width * bytes_per_pixel;

    const bool written = write_rows(file, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height),
                                    rows.data(), colours.data(), static_cast<int>(picture.palette.count));
    return std::fflush(file) == 0 && !std::ferror(file) && written;
}

bool write_png(const platform::Surface* surface, const std::string& path) {
    if (surface == nullptr) return false;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    bool written = write_png(surface, file);
    written = std::fclose(file) == 0 && written;
    // A picture cut short is worse than none.
    if (!written) std::remove(path.c_str());
    return written;
}

}  // namespace raster
