// The software surface's Windows picture backend: pictures written by our own PNG writer, read
// back here by a decoder of the format's own rules. Text is tested with every backend in
// tests/raster.
#include <gtest/gtest.h>

#include <cstdint>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "platform/platform.h"
#include "surface/raster_surface.h"
#include "support/scratch_dir.h"

namespace {

constexpr uint32_t white = 0xFFFFFF;
constexpr uint32_t black = 0x000000;
constexpr uint32_t background = 0x336699;

// ---- PNG ----

uint32_t big_endian(const std::vector<unsigned char>& bytes, std::size_t at) {
    // Each byte is widened before its shift, since a byte of 0x80 or more shifted by 24 would not
    // fit in an int. The caller sees to it that four bytes follow at.
    return (uint32_t{bytes[at]} << 24) | (uint32_t{bytes[at + 1]} << 16) | (uint32_t{bytes[at + 2]} << 8) |
           bytes[at + 3];
}

// The CRC of PNG, bit by bit as the format defines it.
uint32_t crc_bit_by_bit(const unsigned char* data, std::size_t size) {
    uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        // 0u - (crc & 1) is all ones when the bit shifted out is 1 and zero otherwise, so the
        // polynomial is applied only for a 1.
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    return ~crc;
}

// Three bytes a pixel, red first, rows from the top, without the filter byte that starts each row
// in the file.
struct Picture {
    uint32_t width = 0, height = 0;
    std::vector<unsigned char> rgb;
};

// Reads a PNG of 8-bit RGB whose image data is in stored deflate blocks, checking every length
// and checksum on the way.
Picture read_stored_png(const std::string& path) {
    // Binary mode matters on Windows: text mode would turn the signature's CR LF into LF and take
    // its 0x1A for the end of the file.
    std::ifstream file(path, std::ios::binary);
    const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    Picture picture;
    const std::vector<unsigned char> signature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    EXPECT_TRUE(bytes.size() > 8 && std::equal(signature.begin(), signature.end(), bytes.begin()));
    std::vector<unsigned char> zlib;
    std::vector<std::string> chunk_types;
    // A chunk is a 4-byte length, a 4-byte type, the data and a 4-byte CRC, so 12 bytes besides
    // its data.
    for (std::size_t at = 8; at + 12 <= bytes.size();) {
        const uint32_t length = big_endian(bytes, at);
        const std::string type(bytes.begin() + at + 4, bytes.begin() + at + 8);
        chunk_types.push_back(type);
        const unsigned char* data = bytes.data() + at + 8;
        // The CRC covers the type and the data but not the length, hence the start at at + 4 and
        // the size length + 4.
        EXPECT_EQ(big_endian(bytes, at + 8 + length), crc_bit_by_bit(bytes.data() + at + 4, length + 4)) << type;
        if (type == "IHDR") {
            EXPECT_EQ(length, 13u);
            picture.width = big_endian(bytes, at + 8);
            picture.height = big_endian(bytes, at + 12);
            // 8 bits a channel, colour type 2 (RGB), then the standard compression and filter
            // methods and no interlacing.
            EXPECT_EQ(std::vector<unsigned char>(data + 8, data + 13), (std::vector<unsigned char>{8, 2, 0, 0, 0}));
        }
        if (type == "IDAT") zlib.insert(zlib.end(), data, data + length);
        at += 12 + length;
    }
    EXPECT_EQ(chunk_types, (std::vector<std::string>{"IHDR", "IDAT", "IEND"}));
    // The CRC of an empty IEND chunk is the same in every PNG file.
    EXPECT_EQ(big_endian(bytes, bytes.size() - 4), 0xAE426082u);

    EXPECT_GE(zlib.size(), 6u);
    // The two header bytes, read as one big-endian number, must divide by 31: 0x78 0x01 is 30721 =
    // 31 * 991.
    EXPECT_EQ((zlib[0] * 256 + zlib[1]) % 31, 0);
    EXPECT_EQ(zlib[0] & 0x0F, 8);  // deflate
    std::vector<unsigned char> raw;
    std::size_t at = 2;
    for (bool last = false; !last && at + 5 <= zlib.size();) {
        last = (zlib[at] & 1) != 0;
        // Above the last-block bit come two type bits, 00 for stored, and the padding up to the
        // byte boundary, expected to be zero as well.
        EXPECT_EQ(zlib[at] >> 1, 0) << "a block other than stored";
        // Deflate's lengths have the low byte first, unlike the numbers of PNG and zlib around
        // them.
        const unsigned length = zlib[at + 1] | (zlib[at + 2] << 8);
        const unsigned complement = zlib[at + 3] | (zlib[at + 4] << 8);
        EXPECT_EQ(length ^ 0xFFFFu, complement);
        raw.insert(raw.end(), zlib.begin() + at + 5, zlib.begin() + at + 5 + length);
        at += 5 + length;
    }
    // Adler-32 over the unpacked bytes: a sums the bytes from 1, b sums the values of a, both
    // modulo 65521. The loop above has left at on the stored checksum.
    uint32_t a = 1, b = 0;
    for (const unsigned char byte : raw) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    EXPECT_EQ(big_endian(zlib, at), (b << 16) | a);
    EXPECT_EQ(at + 4, zlib.size());

    const std::size_t row_bytes = 1 + std::size_t{picture.width} * 3;
    EXPECT_EQ(raw.size(), row_bytes * picture.height);
    // A failed EXPECT does not stop the function, so the loop itself also ends where the data
    // does.
    for (std::size_t row = 0; row < picture.height && (row + 1) * row_bytes <= raw.size(); ++row) {
        EXPECT_EQ(raw[row * row_bytes], 0) << "filter of row " << row;
        picture.rgb.insert(picture.rgb.end(), raw.begin() + row * row_bytes + 1, raw.begin() + (row + 1) * row_bytes);
    }
    return picture;
}

TEST(RasterPng, WritesTheSurfaceAsEightBitRgbInBlocksOfAnySize) {
    ScratchDir dir;
    // 300 x 100 pixels are 90100 bytes of rows, more than one stored block holds.
    platform::Surface* surface = raster::create_surface(300, 100);
    // Red is in the lowest byte. Three different channel values make a swapped order show in the
    // file, where 0x11 must come first.
    platform::Brush* brush = platform::create_brush(0x11 + 0x22 * 256 + 0x33 * 65536);
    platform::fill_rect(surface, {0, 0, 1, 1}, brush);
    platform::delete_brush(brush);
    brush = platform::create_brush(255);
    // The right and bottom edges are left out, so this fills just the last pixel, whose bytes end
    // the picture and show that the data past the first block arrived in place.
    platform::fill_rect(surface, {299, 99, 300, 100}, brush);
    platform::delete_brush(brush);
    ASSERT_TRUE(raster::write_png(surface, "picture.png"));
    raster::destroy_surface(surface);

    const Picture picture = read_stored_png("picture.png");
    EXPECT_EQ(picture.width, 300u);
    EXPECT_EQ(picture.height, 100u);
    // An ASSERT, because the iterators below need the bytes to be there.
    ASSERT_EQ(picture.rgb.size(), 300u * 100u * 3u);
    // The second pixel was never drawn on, so its 0xF0 bytes are the colour of a new surface.
    EXPECT_EQ(std::vector<unsigned char>(picture.rgb.begin(), picture.rgb.begin() + 6),
              (std::vector<unsigned char>{0x11, 0x22, 0x33, 0xF0, 0xF0, 0xF0}));
    EXPECT_EQ(std::vector<unsigned char>(picture.rgb.end() - 3, picture.rgb.end()),
              (std::vector<unsigned char>{255, 0, 0}));
}

TEST(RasterPng, FailsWhenTheFileCannotBeWrittenOrTheSurfaceHasNoPixels) {
    ScratchDir dir;
    platform::Surface* surface = raster::create_surface(4, 4);
    EXPECT_FALSE(raster::write_png(surface, "no-such-folder/picture.png"));
    raster::destroy_surface(surface);
    platform::Surface* empty = raster::create_surface(0, 3);
    EXPECT_FALSE(raster::write_png(empty, "empty.png"));
    // The refusal must come before the file is made, or leave none behind.
    EXPECT_FALSE(std::filesystem::exists("empty.png"));
    raster::destroy_surface(empty);
}

}  // namespace
