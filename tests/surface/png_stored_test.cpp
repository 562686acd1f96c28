// The PNG writer of the Windows build, which stores the image data in uncompressed deflate blocks,
// on Linux: its pictures read back with libpng, pixel for pixel.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "support/png_reading.h"
#include "support/scratch_dir.h"
#include "surface/raster_surface.h"
#include "surface_helpers.h"

namespace {

using namespace surface_test;

// A colour of its own for every pixel, so that a swapped channel, a shifted row or a lost byte
// at a block's end shows: red counts the columns, green the rows, blue both.
void paint_every_pixel(Surface* surface, int32_t width, int32_t height) {
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            const uint32_t blue = uint32_t(x * 7 + y * 13) & 0xFF;
            fill(surface, {x, y, x + 1, y + 1}, (uint32_t(x) & 0xFF) + (uint32_t(y) & 0xFF) * 256 + blue * 65536);
        }
    }
}

struct StoredCase {
    int32_t width;
    int32_t height;
    // Worked by hand: 8 bytes of signature, IHDR 12 + 13, IDAT 12 + zlib, IEND 12; the zlib stream
    // is 2 bytes of header, 5 a block, the rows (1 filter byte + 3 a pixel each) and 4 of Adler-32;
    // a stored block holds at most 65535 bytes.
    uintmax_t file_size;
};

class PngStoredTest : public testing::TestWithParam<StoredCase> {};

TEST_P(PngStoredTest, ReadsBackWithLibpngAsTheSurfaceIs) {
    const StoredCase c = GetParam();
    ScratchDir dir;
    SurfaceHandle surface(c.width, c.height);
    paint_every_pixel(surface, c.width, c.height);
    ASSERT_TRUE(raster::write_png(surface, "picture.png"));

    const PngPicture picture = read_png("picture.png");
    EXPECT_EQ(picture.format, static_cast<uint32_t>(PNG_FORMAT_RGB));
    EXPECT_EQ(picture.width, static_cast<uint32_t>(c.width));
    EXPECT_EQ(picture.height, static_cast<uint32_t>(c.height));
    EXPECT_TRUE(picture.rgb == rgb_of(surface)) << "the pixels read back differ from the surface's";
    // The size of stored blocks, not of anything compressed: the writer tested is ours.
    EXPECT_EQ(std::filesystem::file_size("picture.png"), c.file_size);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, PngStoredTest,
    testing::Values(
        // rows 1 x 4 = 4 bytes in one block: zlib 2 + 5 + 4 + 4 = 15, file 8 + 25 + 27 + 12
        StoredCase{1, 1, 72},
        // rows 771 x 85 = 65535 bytes, one full block and no empty one after it: zlib 65546
        StoredCase{28, 771, 65603},
        // rows 16384 x 4 = 65536 bytes, a full block and one of a single byte: zlib 65552
        StoredCase{1, 16384, 65609},
        // the map, rows 270 x 721 = 194670 bytes in blocks of 65535, 65535 and 63600: zlib 194691
        StoredCase{240, 270, 194748}));

TEST(PngStored, WritesNothingForASurfaceWithoutPixelsOrAFolderThatIsNotThere) {
    ScratchDir dir;
    EXPECT_FALSE(raster::write_png(nullptr, "none.png"));
    SurfaceHandle empty(0, 3);
    EXPECT_FALSE(raster::write_png(empty, "empty.png"));
    SurfaceHandle surface(4, 4);
    EXPECT_FALSE(raster::write_png(surface, "no-such-folder/picture.png"));
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

}  // namespace
