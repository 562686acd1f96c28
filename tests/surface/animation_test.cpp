// The animated GIF of the software surface, read back by ImageMagick frame by frame.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "support/gif_reading.h"
#include "support/scratch_dir.h"
#include "surface/raster_surface.h"
#include "surface_helpers.h"

namespace {

using namespace surface_test;

// A colour of the pens' layout from a number below 2^24.
uint32_t colour_number(uint32_t number) { return number & 0xFFFFFF; }

// Every pixel of the area one of the colours, at random: many short strings, so that the LZW
// dictionary fills and starts again many times, with codes of every width.
void paint_noise(Surface* surface, PixelRect area, uint32_t colours, std::mt19937& random) {
    std::uniform_int_distribution<uint32_t> pick(0, colours - 1);
    for (int32_t y = area.top; y < area.bottom; ++y) {
        for (int32_t x = area.left; x < area.right; ++x) {
            fill(surface, {x, y, x + 1, y + 1}, colour_number(pick(random) * 0x010305 + 7));
        }
    }
}

class AnimationTest : public testing::Test {
protected:
    // Adds the surface's picture as a frame, and keeps it to compare with what is read back.
    void add_frame(const Surface* surface) {
        raster::add_animation_frame(animation, surface);
        drawn.push_back(rgb_of(surface));
    }

    ScratchDir dir;
    raster::Animation animation;
    std::vector<std::vector<png_byte>> drawn;
};

// The frames that take each way of writing one: the whole first picture in a full table of 256
// colours; a frame with nothing changed; two small changes, the pixels between them transparent;
// and a change of 256 colours around unchanged pixels, which leaves no index for transparency.
TEST_F(AnimationTest, EveryFrameReadsBackAsItWasDrawn) {
    constexpr int32_t width = 120;
    constexpr int32_t height = 90;
    constexpr PixelRect band{10, 10, 110, 30};  // of 255 colours, and black in the last frames
    SurfaceHandle surface(width, height);
    std::mt19937 random(8404);
    ASSERT_TRUE(raster::start_animation(animation, std::fopen("flight.gif", "wb"), width, height, 8));

    paint_noise(surface, {0, 0, width, height}, 256, random);
    paint_noise(surface, band, 255, random);
    add_frame(surface);
    add_frame(surface);
    fill(surface, {50, 40, 60, 45}, green);
    fill(surface, {70, 60, 72, 62}, green);
    add_frame(surface);
    // The band anew but for a few pixels, and black in it.
    const std::vector<uint32_t> kept = crop(surface, 12, 12, 2, 2);
    paint_noise(surface, band, 255, random);
    for (int32_t i = 0; i < 4; ++i) fill(surface, {12 + i % 2, 12 + i / 2, 13 + i % 2, 13 + i / 2}, kept[i]);
    fill(surface, {20, 20, 30, 25}, black);
    add_frame(surface);
    fill(surface, {20, 20, 30, 25}, black);  // unchanged: the frame is the one before
    add_frame(surface);
    ASSERT_TRUE(raster::finish_animation(animation));

    const std::vector<PngPicture> frames = read_gif_frames((dir.path() / "flight.gif").string());
    ASSERT_EQ(frames.size(), drawn.size());
    for (size_t i = 0; i < frames.size(); ++i) {
        EXPECT_EQ(frames[i].width, uint32_t{width}) << "frame " << i;
        EXPECT_EQ(frames[i].height, uint32_t{height}) << "frame " << i;
        EXPECT_TRUE(frames[i].rgb == drawn[i]) << "frame " << i << " differs from its picture";
    }
    EXPECT_EQ(gif_frame_delays_cs((dir.path() / "flight.gif").string()), std::vector<int>(drawn.size(), 8));
}

TEST_F(AnimationTest, ASurfaceSmallerThanTheAnimationShowsTheDialogFaceBeyondIt) {
    SurfaceHandle surface(30, 20);
    fill(surface, {0, 0, 30, 20}, red);
    ASSERT_TRUE(raster::start_animation(animation, std::fopen("flight.gif", "wb"), 40, 25, 8));
    raster::add_animation_frame(animation, surface);
    ASSERT_TRUE(raster::finish_animation(animation));
    const std::vector<PngPicture> frames = read_gif_frames((dir.path() / "flight.gif").string());
    ASSERT_EQ(frames.size(), 1u);
    ASSERT_EQ(frames[0].rgb.size(), size_t{40 * 25 * 3});
    auto pixel = [&](int x, int y) {
        const size_t at = (size_t(y) * 40 + x) * 3;
        return std::vector<int>{frames[0].rgb[at], frames[0].rgb[at + 1], frames[0].rgb[at + 2]};
    };
    EXPECT_EQ(pixel(29, 19), (std::vector<int>{255, 0, 0}));
    EXPECT_EQ(pixel(30, 0), (std::vector<int>{240, 240, 240}));
    EXPECT_EQ(pixel(0, 20), (std::vector<int>{240, 240, 240}));
}

// GIF has no frame of more than 256 colours: the animation is not written rather than wrong.
TEST_F(AnimationTest, APictureOfMoreThan256ColoursFailsTheAnimation) {
    SurfaceHandle surface(17, 16);
    for (int32_t i = 0; i < 17 * 16; ++i) fill(surface, {i % 17, i / 17, i % 17 + 1, i / 17 + 1}, colour_number(i));
    ASSERT_TRUE(raster::start_animation(animation, std::fopen("flight.gif", "wb"), 17, 16, 8));
    raster::add_animation_frame(animation, surface);
    EXPECT_FALSE(raster::finish_animation(animation));
}

TEST_F(AnimationTest, NoFileOrAPictureTooLargeForGifIsNoAnimation) {
    EXPECT_FALSE(raster::start_animation(animation, nullptr, 40, 25, 8));
    EXPECT_FALSE(raster::finish_animation(animation));
    EXPECT_FALSE(raster::start_animation(animation, std::fopen("flight.gif", "wb"), raster::largest_animation_side_px + 1,
                                         25, 8));
    EXPECT_FALSE(raster::finish_animation(animation));
}

}  // namespace
