// The software drawing surface: lines, raster modes, fills, clipping, the no-font fallback, trace,
// PNG, resize.
#include "surface/raster_surface.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <random>
#include <ostream>
#include <string>
#include <vector>

#include "support/png_reading.h"
#include "support/scratch_dir.h"

#include "surface_helpers.h"

namespace {

using namespace surface_test;

// ---- Lines ----

struct LineCase {
    const char* name;
    int32_t x0, y0, x1, y1;
    int32_t width;
    std::vector<std::string> expected;  // on an 8 x 6 surface
};

class LinePixelsTest : public testing::TestWithParam<LineCase> {};

TEST_P(LinePixelsTest, PaintsThePathWidenedToThePenWhicheverEndItStartsFrom) {
    const LineCase& c = GetParam();
    SurfaceHandle forward(8, 6);
    line(forward, c.x0, c.y0, c.x1, c.y1, red, c.width);
    EXPECT_EQ(picture(forward, red), c.expected);

    SurfaceHandle backward(8, 6);
    line(backward, c.x1, c.y1, c.x0, c.y0, red, c.width);
    EXPECT_EQ(picture(backward, red), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Raster, LinePixelsTest,
    testing::Values(
        LineCase{"horizontal", 1, 2, 5, 2, 2, {"........", "######..", "######..", "........", "........", "........"}},
        LineCase{"vertical", 3, 1, 3, 4, 2, {"..##....", "..##....", "..##....", "..##....", "..##....", "........"}},
        LineCase{"diagonal", 1, 1, 4, 4, 2, {"##......", "###.....", ".###....", "..###...", "...##...", "........"}},
        LineCase{"zero_length", 3, 3, 3, 3, 2, {"........", "........", "..##....", "..##....", "........", "........"}},
        // Halfway steps of a shallow line go down, to the larger row, in both directions.
        LineCase{"shallow_thin", 0, 0, 4, 2, 1, {"#.......", ".##.....", "...##...", "........", "........", "........"}},
        LineCase{"steep_thin", 1, 0, 3, 5, 1, {".#......", ".#......", "..#.....", "..#.....", "...#....", "...#...."}},
        // The nib reaches one pixel up and left, so a line just past the right and bottom edges
        // still paints the last column and row, and one two pixels past paints nothing.
        LineCase{"past_right_edge", 8, 1, 8, 3, 2, {".......#", ".......#", ".......#", ".......#", "........", "........"}},
        LineCase{"past_bottom_edge", 1, 6, 3, 6, 2, {"........", "........", "........", "........", "........", "####...."}},
        LineCase{"two_past_the_edge", 9, 0, 9, 5, 2, {"........", "........", "........", "........", "........", "........"}},
        LineCase{"at_top_left_corner", 0, 0, 0, 0, 2, {"#.......", "........", "........", "........", "........", "........"}}),
    [](const testing::TestParamInfo<LineCase>& param_info) { return std::string(param_info.param.name); });

// The path's pixel at each step of the major axis is the one nearest the exact line, the larger
// coordinate when two are as near: floor(exact + 1/2), worked out here in exact integers.
std::vector<uint32_t> reference_line(int32_t width, int32_t height, uint32_t beneath, int32_t x0, int32_t y0,
                                     int32_t x1, int32_t y1, uint32_t pixel, int32_t pen_width, RasterMode mode) {
    std::vector<uint32_t> pixels(static_cast<std::size_t>(width * height), beneath);
    const bool x_major = std::abs(x1 - x0) >= std::abs(y1 - y0);
    const int64_t steps = x_major ? std::abs(x1 - x0) : std::abs(y1 - y0);
    const auto floor_div = [](int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); };
    for (int64_t i = 0; i <= steps; ++i) {
        int64_t x = x0;
        int64_t y = y0;
        if (steps != 0) {
            x = x_major ? x0 + (x1 > x0 ? i : -i) : floor_div(2 * (x0 * steps + (x1 - x0) * i) + steps, 2 * steps);
            y = x_major ? floor_div(2 * (y0 * steps + (y1 - y0) * i) + steps, 2 * steps) : y0 + (y1 > y0 ? i : -i);
        }
        for (int64_t row = y - pen_width / 2; row <= y + (pen_width - 1) / 2; ++row) {
            for (int64_t column = x - pen_width / 2; column <= x + (pen_width - 1) / 2; ++column) {
                if (row < 0 || row >= height || column < 0 || column >= width) continue;
                uint32_t& target = pixels[static_cast<std::size_t>(row * width + column)];
                target = mode == RasterMode::mask ? (target & pixel) : pixel;
            }
        }
    }
    return pixels;
}

// Lines of every slope and direction, of pens 1 to 4 wide and in both raster modes, inside the
// surface, across its edges and beside it.
TEST(RasterLine, PaintsThePixelsNearestTheExactLineWhereverItLies) {
    std::mt19937 random(20261222);
    std::uniform_int_distribution<int32_t> coordinate(-12, 52);
    std::uniform_int_distribution<int32_t> pen_width(1, 4);
    constexpr uint32_t beneath = 0x3C96C8;
    for (int trial = 0; trial < 3000; ++trial) {
        const int32_t x0 = coordinate(random), y0 = coordinate(random), x1 = coordinate(random),
                      y1 = coordinate(random), width = pen_width(random);
        const RasterMode mode = trial % 2 == 0 ? RasterMode::copy : RasterMode::mask;
        SurfaceHandle surface(40, 30);
        fill(surface, {0, 0, 40, 30}, beneath);
        line(surface, x0, y0, x1, y1, red, width, mode);
        ASSERT_EQ(crop(surface, 0, 0, 40, 30), reference_line(40, 30, beneath, x0, y0, x1, y1, red, width, mode))
            << "(" << x0 << ", " << y0 << ") to (" << x1 << ", " << y1 << "), pen " << width
            << (mode == RasterMode::mask ? " mask" : " copy");
    }
}

TEST(RasterLine, ContinuesFromTheEndOfTheLastLine) {
    SurfaceHandle surface(8, 6);
    Pen* pen = platform::create_pen(1, red);
    platform::select_pen(surface, pen);
    platform::move_to(surface, 1, 1);
    platform::line_to(surface, 5, 1);
    platform::line_to(surface, 5, 4);
    platform::delete_pen(pen);
    EXPECT_EQ(picture(surface, red),
              (std::vector<std::string>{"........", ".#####..", ".....#..", ".....#..", ".....#..", "........"}));
}

TEST(RasterLine, APenDeletedWhileSelectedStillDrawsInItsColourAndTheDeletionIsCounted) {
    // A native surface keeps such a pen and refuses to delete it; here it draws on, and the
    // deletion is counted so that a test can tell.
    SurfaceHandle surface(8, 6);
    Pen* pen = platform::create_pen(2, green);
    platform::select_pen(surface, pen);
    EXPECT_EQ(raster::selected_pen(surface), pen);
    platform::delete_pen(pen);
    EXPECT_EQ(raster::pens_deleted_while_selected(surface), 1);
    EXPECT_EQ(raster::selected_pen(surface), nullptr);
    platform::move_to(surface, 1, 1);
    platform::line_to(surface, 5, 1);
    EXPECT_EQ(count_colour(surface, green), 12);
}

TEST(RasterPenSelection, APenReplacedOrOutlivingItsSurfaceIsDeletedWithoutCount) {
    Pen* first = platform::create_pen(2, green);
    Pen* second = platform::create_pen(2, red);
    Pen* last = platform::create_pen(2, black);
    {
        SurfaceHandle surface(8, 6);
        SurfaceHandle other(8, 6);
        platform::select_pen(surface, first);
        platform::select_pen(surface, second);
        platform::delete_pen(first);
        // A pen selected into another surface is that surface's from then on.
        platform::select_pen(other, second);
        platform::select_pen(surface, last);
        platform::delete_pen(second);
        EXPECT_EQ(raster::pens_deleted_while_selected(surface), 0);
        EXPECT_EQ(raster::pens_deleted_while_selected(other), 1);
        EXPECT_EQ(raster::selected_pen(surface), last);
    }
    // Its surface is gone; the pen is no longer selected anywhere.
    platform::delete_pen(last);
}

TEST(RasterLine, WithoutAPenDrawsNothingButMovesTheCurrentPosition) {
    SurfaceHandle surface(8, 6);
    platform::move_to(surface, 1, 1);
    platform::line_to(surface, 6, 4);
    EXPECT_EQ(count_colour(surface, raster::dialog_face_colour), 48);

    Pen* pen = platform::create_pen(1, red);
    platform::select_pen(surface, pen);
    platform::select_pen(surface, nullptr);  // keeps the pen selected before
    platform::line_to(surface, 6, 1);
    platform::delete_pen(pen);
    EXPECT_EQ(picture(surface, red),
              (std::vector<std::string>{"........", "......#.", "......#.", "......#.", "......#.", "........"}));
}

// ---- Raster modes ----

struct ModeCase {
    uint32_t pen;
    uint32_t beneath;
    RasterMode mode;
    uint32_t expected;
};

void PrintTo(const ModeCase& c, std::ostream* out) {
    *out << std::hex << "pen " << c.pen << " over " << c.beneath << (c.mode == RasterMode::mask ? " mask" : " copy");
}

class RasterModeTest : public testing::TestWithParam<ModeCase> {};

TEST_P(RasterModeTest, CombinesThePenWithWhatLiesBeneath) {
    const ModeCase& c = GetParam();
    SurfaceHandle surface(10, 10);
    fill(surface, {0, 0, 10, 10}, c.beneath);
    line(surface, 2, 5, 8, 5, c.pen, 2, c.mode);
    EXPECT_EQ(raster::pixel_colour(surface, 5, 5), c.expected);
    EXPECT_EQ(raster::pixel_colour(surface, 5, 4), c.expected);
    EXPECT_EQ(raster::pixel_colour(surface, 5, 6), c.beneath);
}

INSTANTIATE_TEST_SUITE_P(Raster, RasterModeTest,
                         testing::Values(ModeCase{black, white, RasterMode::mask, black},
                                         ModeCase{black, 0x3C96C8, RasterMode::mask, black},
                                         ModeCase{red, white, RasterMode::mask, red},
                                         ModeCase{red, green, RasterMode::mask, black},
                                         ModeCase{0x0F0FF0, 0x3C96C8, RasterMode::mask, 0x0C06C0},
                                         ModeCase{red, green, RasterMode::copy, red},
                                         ModeCase{white, black, RasterMode::copy, white}));

// ---- Fills ----

TEST(RasterFill, IncludesTheLeftAndTopEdgesAndExcludesTheRightAndBottom) {
    SurfaceHandle surface(6, 5);
    fill(surface, {1, 1, 4, 3}, red);
    EXPECT_EQ(picture(surface, red), (std::vector<std::string>{"......", ".###..", ".###..", "......", "......"}));
}

TEST(RasterFill, StoresTheColourAsRedGreenBlueInThePixels) {
    SurfaceHandle surface(2, 1);
    fill(surface, {0, 0, 1, 1}, 0x332211);  // red 0x11, green 0x22, blue 0x33
    const std::vector<uint32_t>& pixels = raster::surface_pixels(surface);
    ASSERT_EQ(pixels.size(), 2u);
    EXPECT_EQ(pixels[0], 0x112233u);
    EXPECT_EQ(pixels[1], 0xF0F0F0u);
    EXPECT_EQ(raster::pixel_colour(surface, 0, 0), 0x332211u);
}

TEST(RasterFill, EmptyOrInvertedRectanglesFillNothing) {
    SurfaceHandle surface(6, 5);
    for (const PixelRect rect : {PixelRect{2, 2, 2, 4}, PixelRect{2, 2, 4, 2}, PixelRect{4, 1, 1, 3},
                                 PixelRect{1, 3, 4, 1}, PixelRect{int_max, int_max, int_min, int_min}}) {
        fill(surface, rect, red);
    }
    EXPECT_EQ(count_colour(surface, red), 0);
}

TEST(RasterFill, IsClippedToTheSurfaceAtAnyCoordinates) {
    SurfaceHandle surface(6, 5);
    fill(surface, {int_min, int_min, int_max, int_max}, red);
    EXPECT_EQ(count_colour(surface, red), 30);

    fill(surface, {-3, 2, 2, int_max}, green);
    EXPECT_EQ(picture(surface, green), (std::vector<std::string>{"......", "......", "##....", "##....", "##...."}));
}

TEST(RasterFill, IgnoresTheRasterMode) {
    SurfaceHandle surface(4, 4);
    fill(surface, {0, 0, 4, 4}, green);
    Pen* pen = platform::create_pen(2, black);
    platform::select_pen(surface, pen);
    platform::set_raster_mode(surface, RasterMode::mask);
    fill(surface, {0, 0, 4, 4}, red);
    platform::delete_pen(pen);
    EXPECT_EQ(count_colour(surface, red), 16);
}

// A fill of whole rows repaints only what was drawn on those rows since they were last filled in
// its colour; whatever was drawn in between, every pixel of the rows must come out in the colour.
// Lines of any pen and mode, texts (one as wide as the surface), partial fills and resizes, on
// surfaces of the map's width, of widths that end inside a block of columns, and one too wide
// for the notes to cover.
TEST(RasterFill, AFillOfWholeRowsPaintsEveryPixelOfThemWhateverWasDrawnSince) {
    std::mt19937 random(20261222);
    const auto coordinate = [&](int32_t extent) { return static_cast<int32_t>(random() % (extent + 40)) - 20; };
    for (const int32_t width : {240, 37, 1024, 1025, 1500}) {
        SurfaceHandle surface(width, 60);
        const uint32_t colours[] = {0x96C4FF, 0xC4FFC4, red};
        for (int round = 0; round < 40; ++round) {
            // The colours change now and then, as the tick's do not; white is a text cell's colour.
            const uint32_t sky = colours[round / 8 % 2];
            const uint32_t ground = round % 7 == 0 ? colours[2] : round % 3 == 0 ? white : colours[1 - round / 8 % 2];
            fill(surface, {0, 0, width, 20}, sky);
            fill(surface, {-5, 20, width + 5, 60}, ground);
            ASSERT_EQ(count_colour(surface, sky), width * 20) << width << " round " << round;
            ASSERT_EQ(count_colour(surface, ground), width * 40) << width << " round " << round;
            for (int drawing = 0; drawing < 12; ++drawing) {
                switch (random() % 5) {
                    case 0:
                    case 1:
                        line(surface, coordinate(width), coordinate(60), coordinate(width), coordinate(60), black,
                             static_cast<int32_t>(1 + random() % 4),
                             (random() & 1) != 0 ? RasterMode::mask : RasterMode::copy);
                        break;
                    case 2:
                        platform::draw_text(surface, coordinate(width), coordinate(60), "Wind 270");
                        break;
                    case 3:
                        fill(surface, {coordinate(width), coordinate(60), coordinate(width), coordinate(60)}, black);
                        break;
                    default:
                        if (random() % 4 == 0) {
                            // Text across the whole width, whose cell is itself a fill of whole rows.
                            platform::draw_text(surface, -3, coordinate(60), std::string(200, 'W'));
                        } else if (random() % 8 == 0) {
                            raster::resize_surface(surface, width, 60);
                        }
                }
            }
        }
    }
}

// ---- Clipping of lines far off the surface ----

struct FarLineCase {
    int32_t x0, y0, x1, y1;
};

void PrintTo(const FarLineCase& c, std::ostream* out) {
    *out << "(" << c.x0 << ", " << c.y0 << ") to (" << c.x1 << ", " << c.y1 << ")";
}

class FarLineTest : public testing::TestWithParam<FarLineCase> {};

// The same line on a surface big enough to hold it whole, seen through a window the size of the
// small surface, is the reference for what the clipped line must paint.
TEST_P(FarLineTest, PaintsThePixelsTheWholeLineWould) {
    const FarLineCase& c = GetParam();
    constexpr int32_t offset = 700;
    SurfaceHandle whole(1500, 1500);
    line(whole, c.x0 + offset, c.y0 + offset, c.x1 + offset, c.y1 + offset, red);
    SurfaceHandle clipped(40, 30);
    line(clipped, c.x0, c.y0, c.x1, c.y1, red);
    EXPECT_GT(count_colour(clipped, red), 0);
    EXPECT_EQ(crop(whole, offset, offset, 40, 30), crop(clipped, 0, 0, 40, 30));
}

INSTANTIATE_TEST_SUITE_P(Raster, FarLineTest,
                         testing::Values(FarLineCase{-600, -450, 640, 480}, FarLineCase{640, 480, -600, -450},
                                         FarLineCase{-650, 17, 690, 5}, FarLineCase{13, -680, 31, 690},
                                         FarLineCase{690, -20, -500, 40}, FarLineCase{-7, 690, 33, -690},
                                         FarLineCase{-600, 10, 20, 20}, FarLineCase{20, 20, 600, -300}));

TEST(RasterFarLine, LinesOverTheWholeInt32RangeAreExact) {
    SurfaceHandle surface(20, 20);
    line(surface, int_min, 5, int_max, 5, red);
    line(surface, 12, int_max, 12, int_min, green);
    const std::vector<std::string> reds = picture(surface, red);
    const std::vector<std::string> greens = picture(surface, green);
    ASSERT_EQ(reds.size(), 20u);
    ASSERT_EQ(greens.size(), 20u);
    EXPECT_EQ(reds[4], "###########..#######");
    EXPECT_EQ(reds[5], "###########..#######");
    EXPECT_EQ(greens[0], "...........##.......");
    EXPECT_EQ(greens[19], "...........##.......");
    EXPECT_EQ(count_colour(surface, red), 36);
    EXPECT_EQ(count_colour(surface, green), 40);

    // y = x from one corner of the range to the other.
    SurfaceHandle diagonal(20, 20);
    line(diagonal, int_min, int_min, int_max, int_max, red);
    for (int32_t k = 0; k < 20; ++k) EXPECT_EQ(raster::pixel_colour(diagonal, k, k), red) << k;
    EXPECT_EQ(count_colour(diagonal, red), 20 + 19 + 19);
}

TEST(RasterFarLine, ASlopedLineFromTheEndsOfTheRangeMatchesTheShortLineOfTheSameSlope) {
    // Both lines pass exactly through (centre, centre) with the slope 3/7, so their pixels agree
    // wherever both reach.
    constexpr int32_t centre = 10;
    constexpr int64_t far = 306783376;
    static_assert(centre + 7 * far <= int_max && centre - 7 * far >= int_min);
    const auto far_end = [](int64_t steps, int64_t sign) { return static_cast<int32_t>(centre + sign * steps); };

    SurfaceHandle huge(24, 20);
    line(huge, far_end(7 * far, -1), far_end(3 * far, -1), far_end(7 * far, 1), far_end(3 * far, 1), red);
    SurfaceHandle reference(24, 20);
    line(reference, centre - 70, centre - 30, centre + 70, centre + 30, red);
    EXPECT_GT(count_colour(reference, red), 0);
    EXPECT_EQ(crop(huge, 0, 0, 24, 20), crop(reference, 0, 0, 24, 20));
}

TEST(RasterFarLine, LinesThatMissTheSurfaceDrawNothing) {
    SurfaceHandle surface(20, 20);
    line(surface, int_min, int_min, int_min, int_max, red);
    line(surface, int_max, int_min, int_max, int_max, red);
    line(surface, int_min, int_min, int_max, int_min, red);
    line(surface, int_min, int_max, int_max, int_max, red);
    // One pixel short of the top-left corner, whose nib would reach (0, 0).
    line(surface, -10, 9, 9, -10, red);
    // Over the columns of the surface far above it, and over its rows far to the right.
    line(surface, 0, -100002, 100022, 20, red);
    EXPECT_EQ(count_colour(surface, red), 0);
}

TEST(RasterTextWithoutFont, DrawsEightPixelWhiteCellsAndWarnsOnce) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto draw_without_fonts = [] {
        bool drawn = false;
        {
            // A font configuration that knows no fonts at all.
            ScratchDir dir;
            dir.write("no-fonts.conf", "<?xml version=\"1.0\"?>\n<fontconfig></fontconfig>\n");
            setenv("FONTCONFIG_FILE", (dir.path() / "no-fonts.conf").c_str(), 1);

            SurfaceHandle surface(40, 20);
            platform::draw_text(surface, 2, 1, "ab");
            platform::draw_text(surface, 2, 1, "abc");
            drawn = count_colour(surface, white) == 24 * 16 && raster::pixel_colour(surface, 2, 1) == white &&
                    raster::pixel_colour(surface, 25, 16) == white &&
                    raster::pixel_colour(surface, 26, 16) == raster::dialog_face_colour &&
                    raster::pixel_colour(surface, 25, 17) == raster::dialog_face_colour &&
                    raster::text_width("abcd") == 32;
        }
        std::exit(drawn ? 0 : 1);
    };
    EXPECT_EXIT(draw_without_fonts(), testing::ExitedWithCode(0), "^warning: no font found[^\n]*\n$");
}

// ---- Trace ----

class RasterTraceTest : public testing::Test {
protected:
    std::FILE* file = std::tmpfile();
    SurfaceHandle surface{20, 20};

    void SetUp() override {
        ASSERT_NE(file, nullptr);
        raster::set_trace(surface, file);
    }
    void TearDown() override {
        if (file != nullptr) std::fclose(file);
    }

    std::string written() const {
        std::fflush(file);
        std::rewind(file);
        std::string text;
        for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file)) text += static_cast<char>(c);
        return text;
    }
};

TEST_F(RasterTraceTest, WritesOneLinePerDrawingOperationWithTheCoordinatesAsPassed) {
    fill(surface, {-5, 0, 241, 271}, 150 + 196 * 256 + 255 * 65536);
    Pen* black_pen = platform::create_pen(2, black);
    Pen* red_pen = platform::create_pen(2, red);
    platform::select_pen(surface, black_pen);
    platform::set_raster_mode(surface, RasterMode::mask);
    platform::move_to(surface, 3, -4);
    platform::line_to(surface, int_max, int_min);
    platform::select_pen(surface, red_pen);
    platform::set_raster_mode(surface, RasterMode::copy);
    platform::line_to(surface, 7, 8);
    platform::draw_text(surface, 1, 28, "say \"hi\" \\ 100%");
    platform::draw_text(surface, -3, 40, "");
    platform::delete_pen(black_pen);
    platform::delete_pen(red_pen);

    EXPECT_EQ(written(),
              "fill -5 0 241 271 150 196 255\n"
              "line 3 -4 2147483647 -2147483648 0 0 0 mask\n"
              "line 2147483647 -2147483648 7 8 255 0 0 copy\n"
              "text 1 28 \"say \\\"hi\\\" \\\\ 100%\"\n"
              "text -3 40 \"\"\n");
}

TEST_F(RasterTraceTest, OperationsThatCannotDrawAreNotTraced) {
    platform::move_to(surface, 1, 1);
    platform::line_to(surface, 5, 5);  // no pen yet
    platform::fill_rect(surface, {0, 0, 5, 5}, nullptr);
    Pen* pen = platform::create_pen(2, green);
    platform::select_pen(surface, pen);
    platform::line_to(surface, 6, 6);
    raster::set_trace(surface, nullptr);
    platform::line_to(surface, 7, 7);
    platform::delete_pen(pen);
    EXPECT_EQ(written(), "line 5 5 6 6 0 255 0 copy\n");
}

// ---- A null surface, as before the window's surface exists ----

TEST(RasterNullSurface, EveryCallDoesNothing) {
    Pen* pen = platform::create_pen(2, red);
    Brush* brush = platform::create_brush(red);
    platform::select_pen(nullptr, pen);
    platform::set_raster_mode(nullptr, RasterMode::mask);
    platform::move_to(nullptr, 1, 1);
    platform::line_to(nullptr, 5, 5);
    platform::fill_rect(nullptr, {0, 0, 5, 5}, brush);
    platform::draw_text(nullptr, 1, 1, "text");
    raster::set_trace(nullptr, stdout);
    raster::resize_surface(nullptr, 4, 4);
    raster::destroy_surface(nullptr);
    platform::delete_pen(pen);
    platform::delete_brush(brush);
    platform::delete_pen(nullptr);
    platform::delete_brush(nullptr);

    EXPECT_EQ(raster::surface_width(nullptr), 0);
    EXPECT_EQ(raster::surface_height(nullptr), 0);
    EXPECT_TRUE(raster::surface_pixels(nullptr).empty());
    EXPECT_FALSE(raster::write_png(nullptr, "never.png"));
}

// ---- PNG ----

// A surface of few colours, as the map always is, becomes a palette picture; one of more colours
// than a palette holds an RGB picture. Either reads back as the surface's very pixels.
TEST(RasterPng, WritesThePixelsOfTheSurfaceInAPaletteUpTo256ColoursAndInRgbBeyond) {
    struct Case {
        int32_t colours;
        bool palette;
    };
    for (const Case c : {Case{3, true}, Case{256, true}, Case{257, false}, Case{17 * 17, false}}) {
        ScratchDir dir;
        SurfaceHandle surface(17, 17);
        fill(surface, {0, 0, 17, 17}, 0x332211);
        // Colours 1 ... c.colours - 1 in the pixels after the first, then the first colour again.
        for (int32_t i = 1; i < 17 * 17; ++i) {
            const uint32_t colour = i < c.colours ? static_cast<uint32_t>(i) * 0x010305u : 0x332211u;
            fill(surface, {i % 17, i / 17, i % 17 + 1, i / 17 + 1}, colour);
        }
        ASSERT_TRUE(raster::write_png(surface, "picture.png")) << c.colours;

        const PngPicture picture = read_png("picture.png");
        EXPECT_EQ((picture.format & PNG_FORMAT_FLAG_COLORMAP) != 0, c.palette) << c.colours;
        EXPECT_EQ(picture.format & ~static_cast<uint32_t>(PNG_FORMAT_FLAG_COLORMAP),
                  static_cast<uint32_t>(PNG_FORMAT_RGB));
        EXPECT_EQ(picture.width, 17u);
        EXPECT_EQ(picture.height, 17u);
        ASSERT_EQ(picture.rgb.size(), 17u * 17u * 3u);
        for (int32_t i = 0; i < 17 * 17; ++i) {
            const uint32_t colour = raster::pixel_colour(surface, i % 17, i / 17);
            const std::vector<png_byte> expected{static_cast<png_byte>(colour), static_cast<png_byte>(colour >> 8),
                                                 static_cast<png_byte>(colour >> 16)};
            ASSERT_EQ(std::vector<png_byte>(picture.rgb.begin() + 3 * i, picture.rgb.begin() + 3 * i + 3), expected)
                << c.colours << " colours, pixel " << i;
        }
    }
}

TEST(RasterPng, FailsWhenTheFileCannotBeWrittenAndLeavesNoFile) {
    ScratchDir dir;
    SurfaceHandle surface(5, 3);
    EXPECT_FALSE(raster::write_png(surface, "no-such-folder/picture.png"));

    // A surface without pixels is refused by libpng itself.
    SurfaceHandle empty(0, 0);
    EXPECT_FALSE(raster::write_png(empty, "empty.png"));
    EXPECT_FALSE(std::filesystem::exists("empty.png"));
}

// ---- Size ----

TEST(RasterSurface, StartsInTheDialogFaceColour) {
    SurfaceHandle surface(241, 271);
    EXPECT_EQ(raster::surface_width(surface), 241);
    EXPECT_EQ(raster::surface_height(surface), 271);
    EXPECT_EQ(raster::surface_pixels(surface).size(), 241u * 271u);
    EXPECT_EQ(count_colour(surface, raster::dialog_face_colour), 241 * 271);
}

TEST(RasterSurface, ResizeKeepsTheOverlapAndPaintsTheNewAreaInTheDialogFaceColour) {
    SurfaceHandle surface(4, 3);
    fill(surface, {0, 0, 4, 3}, red);
    raster::resize_surface(surface, 6, 2);
    EXPECT_EQ(raster::surface_width(surface), 6);
    EXPECT_EQ(raster::surface_height(surface), 2);
    EXPECT_EQ(picture(surface, red), (std::vector<std::string>{"####..", "####.."}));
    EXPECT_EQ(raster::pixel_colour(surface, 5, 1), raster::dialog_face_colour);

    raster::resize_surface(surface, 3, 4);
    EXPECT_EQ(picture(surface, red), (std::vector<std::string>{"###", "###", "...", "..."}));
    EXPECT_EQ(count_colour(surface, raster::dialog_face_colour), 6);
}

}  // namespace
