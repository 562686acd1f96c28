// PNG pictures of a surface: 8-bit RGB, written with libpng.
#include <png.h>

#include <cstdio>

#include "surface/raster_surface.h"
#include "surface/surface_state.h"

namespace raster {

namespace {

// libpng reports its errors by a longjmp back into this function, so it holds nothing with a
// destructor and changes no local after the setjmp; the rows are prepared by the caller.
bool write_rows(std::FILE* file, png_uint_32 width, png_uint_32 height, png_bytepp rows) {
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
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

bool write_png(const platform::Surface* surface, const std::string& path) {
    if (surface == nullptr) return false;
    const auto width = static_cast<std::size_t>(surface->width);
    const auto height = static_cast<std::size_t>(surface->height);
    std::vector<png_byte> bytes(width * height * 3);
    for (std::size_t index = 0; index < width * height; ++index) {
        const uint32_t pixel = surface->pixels[index];
        bytes[index * 3] = static_cast<png_byte>(pixel >> 16);
        bytes[index * 3 + 1] = static_cast<png_byte>(pixel >> 8);
        bytes[index * 3 + 2] = static_cast<png_byte>(pixel);
    }
    std::vector<png_bytep> rows(height);
    for (std::size_t row = 0; row < height; ++row) rows[row] = bytes.data() + row * width * 3;

    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    bool written = write_rows(file, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), rows.data());
    written = std::fclose(file) == 0 && written;
    // A picture cut short is worse than none.
    if (!written) std::remove(path.c_str());
    return written;
}

}  // namespace raster
