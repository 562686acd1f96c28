// PNG pictures read back with libpng, for the tests of what writes them: the surface's PNG
// writers and the headless program.
#pragma once

#include <png.h>

#include <cstdint>
#include <string>
#include <vector>

struct PngPicture {
    uint32_t format = 0;  // as stored in the file, one of libpng's PNG_FORMAT_*
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<png_byte> rgb;  // red, green and blue of each pixel, row by row; empty if unreadable
};

inline PngPicture read_png(const std::string& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    PngPicture picture;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return picture;
    picture.format = image.format;
    picture.width = image.width;
    picture.height = image.height;
    image.format = PNG_FORMAT_RGB;
    picture.rgb.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, picture.rgb.data(), 0, nullptr)) picture.rgb.clear();
    return picture;
}
