// PNG pictures of a surface on Windows, which has no libpng: 8-bit RGB, the image data in
// uncompressed deflate blocks, so that the whole format is a few checksums and lengths.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "surface/raster_surface.h"
#include "surface/surface_state.h"

namespace raster {

namespace {

// The largest deflate block that is stored as it is.
constexpr std::size_t stored_block_limit = 65535;

uint32_t crc32(const unsigned char* data, std::size_t size, uint32_t crc = 0) {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> entries{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            entries[n] = c;
        }
        return entries;
    }();
    crc = ~crc;
    for (std::size_t i = 0; i < size; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

uint32_t adler32(const std::vector<unsigned char>& data) {
    constexpr uint32_t modulus = 65521;
    uint32_t a = 1, b = 0;
    for (const unsigned char byte : data) {
        a = (a + byte) % modulus;
        b = (b + a) % modulus;
    }
    return (b << 16) | a;
}

void put_big_endian(std::vector<unsigned char>& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<unsigned char>(value >> shift));
}

void put_chunk(std::vector<unsigned char>& out, const char (&type)[5], const std::vector<unsigned char>& data) {
    put_big_endian(out, static_cast<uint32_t>(data.size()));
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    put_big_endian(out, crc32(out.data() + start, out.size() - start));
}

std::vector<unsigned char> png_bytes(const platform::Surface& surface) {
    const auto width = static_cast<std::size_t>(surface.width);
    const auto height = static_cast<std::size_t>(surface.height);
    // Each row: filter type 0 (none), then red, green, blue of each pixel.
    std::vector<unsigned char> rows;
    rows.reserve(height * (1 + width * 3));
    for (std::size_t y = 0; y < height; ++y) {
        rows.push_back(0);
        for (std::size_t x = 0; x < width; ++x) {
            const uint32_t pixel = surface.pixels[y * width + x];
            rows.push_back(static_cast<unsigned char>(pixel >> 16));
            rows.push_back(static_cast<unsigned char>(pixel >> 8));
            rows.push_back(static_cast<unsigned char>(pixel));
        }
    }

    std::vector<unsigned char> zlib = {0x78, 0x01};  // deflate, 32 KiB window, no dictionary
    for (std::size_t start = 0; start < rows.size(); start += stored_block_limit) {
        const std::size_t length = std::min(stored_block_limit, rows.size() - start);
        zlib.push_back(start + length == rows.size() ? 1 : 0);  // last block flag, type "stored"
        zlib.push_back(static_cast<unsigned char>(length));
        zlib.push_back(static_cast<unsigned char>(length >> 8));
        zlib.push_back(static_cast<unsigned char>(~length));
        zlib.push_back(static_cast<unsigned char>(~length >> 8));
        zlib.insert(zlib.end(), rows.begin() + static_cast<std::ptrdiff_t>(start),
                    rows.begin() + static_cast<std::ptrdiff_t>(start + length));
    }
    put_big_endian(zlib, adler32(rows));

    std::vector<unsigned char> header;
    put_big_endian(header, static_cast<uint32_t>(width));
    put_big_endian(header, static_cast<uint32_t>(height));
    header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, adaptive filters, no interlace

    std::vector<unsigned char> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    put_chunk(png, "IHDR", header);
    put_chunk(png, "IDAT", zlib);
    put_chunk(png, "IEND", {});
    return png;
}

}  // namespace

bool write_png(const platform::Surface* surface, std::FILE* file) {
    // PNG has no picture without pixels.
    if (surface == nullptr || surface->width <= 0 || surface->height <= 0) return false;
    const std::vector<unsigned char> png = png_bytes(*surface);
    const bool written = std::fwrite(png.data(), 1, png.size(), file) == png.size();
    return std::fflush(file) == 0 && written;
}

bool write_png(const platform::Surface* surface, const std::string& path) {
    if (surface == nullptr || surface->width <= 0 || surface->height <= 0) return false;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    bool written = write_png(surface, file);
    written = std::fclose(file) == 0 && written;
    // A picture cut short is worse than none.
    if (!written) std::remove(path.c_str());
    return written;
}

}  // namespace raster
