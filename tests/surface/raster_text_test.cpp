// Text on the software surface, with whichever font backend the system has: black on white
// cells of sixteen rows, as wide as the advances of the characters.
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>

#include "surface_helpers.h"

namespace {

using namespace surface_test;

class RasterTextTest : public testing::Test {
protected:
    static constexpr uint32_t background = 0x3C96C8;
    SurfaceHandle surface{80, 40};

    void SetUp() override { fill(surface, {0, 0, 80, 40}, background); }

    // The rows of the cell that hold black pixels, first and last.
    std::pair<int32_t, int32_t> ink_rows(int32_t x, int32_t y, int32_t width) const {
        int32_t first = -1;
        int32_t last = -1;
        for (int32_t row = 0; row < raster::text_cell_height; ++row) {
            for (int32_t column = 0; column < width; ++column) {
                if (raster::pixel_colour(surface, x + column, y + row) != black) continue;
                if (first < 0) first = row;
                last = row;
            }
        }
        return {first, last};
    }
};

TEST_F(RasterTextTest, DrawsBlackOnAWhiteCellOfTheTextsWidthAndSixteenRows) {
    // Neither the pen nor the raster mode touches text.
    Pen* pen = platform::create_pen(2, red);
    platform::select_pen(surface, pen);
    platform::set_raster_mode(surface, RasterMode::mask);
    platform::draw_text(surface, 5, 7, "Ag 12");
    platform::delete_pen(pen);

    const int32_t width = raster::text_width("Ag 12");
    ASSERT_GT(width, 20);
    ASSERT_LT(width, 75);
    int blacks = 0;
    for (int32_t y = 0; y < 40; ++y) {
        for (int32_t x = 0; x < 80; ++x) {
            const uint32_t colour = raster::pixel_colour(surface, x, y);
            const bool in_cell = x >= 5 && x < 5 + width && y >= 7 && y < 7 + raster::text_cell_height;
            if (in_cell) {
                EXPECT_TRUE(colour == white || colour == black) << x << "," << y;
                blacks += colour == black ? 1 : 0;
            } else {
                EXPECT_EQ(colour, background) << x << "," << y;
            }
        }
    }
    EXPECT_GT(blacks, 30);
}

TEST_F(RasterTextTest, TheFontIsProportionalAndTheCellIsTheSumOfTheAdvances) {
    EXPECT_LT(raster::text_width("i"), raster::text_width("W"));
    EXPECT_EQ(raster::text_width("iW%d"), raster::text_width("i") + raster::text_width("W") +
                                              raster::text_width("%") + raster::text_width("d"));
    EXPECT_EQ(raster::text_width(""), 0);
}

TEST_F(RasterTextTest, DescendersStayInsideTheCellBelowTheCapitals) {
    const int32_t capital_width = raster::text_width("H");
    platform::draw_text(surface, 2, 2, "H");
    platform::draw_text(surface, 40, 2, "g");
    const auto [capital_top, capital_bottom] = ink_rows(2, 2, capital_width);
    const auto [descender_top, descender_bottom] = ink_rows(40, 2, raster::text_width("g"));
    EXPECT_GE(capital_top, 1);
    EXPECT_GE(capital_bottom - capital_top + 1, 8);  // a capital is drawn at a readable size
    EXPECT_GT(descender_bottom, capital_bottom + 1);
}

TEST_F(RasterTextTest, EmptyTextDrawsNothing) {
    platform::draw_text(surface, 5, 5, "");
    EXPECT_EQ(count_colour(surface, background), 80 * 40);
}

TEST_F(RasterTextTest, TextPartlyOffTheSurfaceShowsTheSamePixelsAsTextOnIt) {
    SurfaceHandle shifted(80, 40);
    fill(shifted, {0, 0, 80, 40}, background);
    platform::draw_text(surface, 10, 8, "Wind 270");
    platform::draw_text(shifted, -6, -5, "Wind 270");
    EXPECT_EQ(crop(surface, 16, 13, 64, 27), crop(shifted, 0, 0, 64, 27));

    // Far off, at the ends of the coordinate range, nothing shows.
    SurfaceHandle far(80, 40);
    platform::draw_text(far, int_max, int_max, "Wind 270");
    platform::draw_text(far, int_min, int_min, "Wind 270");
    platform::draw_text(far, int_max - 3, 0, "Wind 270");
    EXPECT_EQ(count_colour(far, raster::dialog_face_colour), 80 * 40);
}

}  // namespace
