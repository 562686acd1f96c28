// Text on the software surface, with whichever font backend the system has: black on white
// cells of sixteen rows, as wide as the advances of the characters.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>
#include <utility>

#include "surface/font.h"
#include "surface_helpers.h"

namespace {

using namespace surface_test;

struct TextPlace {
    int32_t x;
    int32_t y;
};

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

// The text as the glyphs of the font say, pixel by pixel: a white cell of the advances' width, and
// each glyph's ink at its bearing from the pen, cut at the cell and at the surface.
std::vector<uint32_t> drawn_pixel_by_pixel(int32_t width, int32_t height, int32_t x, int32_t y, std::string_view text) {
    std::vector<raster::Glyph> glyphs;
    for (int code = 0; code < 256; ++code) glyphs.push_back(raster::load_glyph(static_cast<unsigned char>(code)));
    std::vector<uint32_t> colours(static_cast<size_t>(width * height), 0x3C96C8);
    int64_t cell_right = x;
    for (const char character : text) cell_right += glyphs[static_cast<unsigned char>(character)].advance;
    const auto inside = [&](int64_t px, int64_t py) {
        return px >= x && px < cell_right && py >= y && py < int64_t{y} + raster::text_cell_height && px >= 0 &&
               px < width && py >= 0 && py < height;
    };
    for (int64_t py = 0; py < height; ++py) {
        for (int64_t px = 0; px < width; ++px) {
            if (inside(px, py)) colours[static_cast<size_t>(py * width + px)] = white;
        }
    }
    int64_t pen_x = x;
    for (const char character : text) {
        const raster::Glyph& glyph = glyphs[static_cast<unsigned char>(character)];
        for (int32_t row = 0; row < glyph.rows; ++row) {
            for (int32_t column = 0; column < glyph.width; ++column) {
                const int64_t px = pen_x + glyph.left + column;
                const int64_t py = int64_t{y} + raster::baseline_row - glyph.top + row;
                if (glyph.ink[static_cast<size_t>(row * glyph.width + column)] && inside(px, py)) {
                    colours[static_cast<size_t>(py * width + px)] = black;
                }
            }
        }
        pen_x += glyph.advance;
    }
    return colours;
}

// The surface renders each glyph when a text first needs it, so the font must give every glyph
// the same whatever was rendered before it.
TEST(RasterText, TheFontGivesEachGlyphTheSameInWhateverOrderItIsAskedFor) {
    const auto same = [](const raster::Glyph& a, const raster::Glyph& b) {
        return a.advance == b.advance && a.left == b.left && a.top == b.top && a.width == b.width &&
               a.rows == b.rows && a.ink == b.ink;
    };
    std::vector<raster::Glyph> forwards;
    for (int code = 0; code < 256; ++code) forwards.push_back(raster::load_glyph(static_cast<unsigned char>(code)));
    for (int code = 255; code >= 0; --code) {
        EXPECT_TRUE(same(raster::load_glyph(static_cast<unsigned char>(code)), forwards[static_cast<size_t>(code)]))
            << "character " << code;
    }
    // And a glyph asked for again right after itself and after another one.
    const unsigned char again[] = {'W', 'g', 'W', 0xC5, 'g'};
    for (const unsigned char code : again) {
        EXPECT_TRUE(same(raster::load_glyph(code), forwards[code])) << "character " << int(code);
    }
}

// Every character of the font, whole and cut at each edge of the surface.
TEST(RasterText, EveryCharacterShowsTheInkOfItsGlyphWholeAndCutAtEachEdge) {
    constexpr int32_t width = 60;
    constexpr int32_t height = 30;
    const TextPlace places[] = {{20, 7}, {-9, 5}, {-1, -3}, {45, 20}, {52, -11}, {3, 25}, {-30, 14}};
    for (int first = 1; first < 256; first += 8) {
        std::string text;
        for (int code = first; code < first + 8 && code < 256; ++code) text += static_cast<char>(code);
        for (const TextPlace& place : places) {
            SurfaceHandle surface(width, height);
            fill(surface, {0, 0, width, height}, 0x3C96C8);
            platform::draw_text(surface, place.x, place.y, text);
            const std::vector<uint32_t> expected = drawn_pixel_by_pixel(width, height, place.x, place.y, text);
            for (int32_t py = 0; py < height; ++py) {
                for (int32_t px = 0; px < width; ++px) {
                    ASSERT_EQ(raster::pixel_colour(surface, px, py), expected[static_cast<size_t>(py * width + px)])
                        << "characters from " << first << " at " << place.x << "," << place.y << ": pixel " << px
                        << "," << py;
                }
            }
        }
    }
}

// A text drawn again after more other texts than the surface keeps the pictures of, a text that
// only differs from it in its last character, and a text too wide for its picture to be kept.
TEST(RasterText, TextsKeptDrawnAgainOrTooWideToKeepShowTheInkOfTheirGlyphs) {
    constexpr int32_t width = 60;
    constexpr int32_t height = 30;
    const auto expect_drawn = [&](int32_t x, int32_t y, const std::string& text) {
        SurfaceHandle surface(width, height);
        fill(surface, {0, 0, width, height}, 0x3C96C8);
        platform::draw_text(surface, x, y, text);
        EXPECT_EQ(crop(surface, 0, 0, width, height), drawn_pixel_by_pixel(width, height, x, y, text))
            << "\"" << text.substr(0, 20) << "\" at " << x << "," << y;
    };
    expect_drawn(3, 4, "ROXA D 4.5");
    SurfaceHandle other(width, height);
    for (int i = 0; i < 5000; ++i) platform::draw_text(other, 0, 0, "WP" + std::to_string(i));
    expect_drawn(-7, 9, "ROXA D 4.5");
    expect_drawn(-7, 9, "ROXA D 4.6");

    const std::string wide(150, 'M');
    ASSERT_GT(raster::text_width(wide), 1000);
    expect_drawn(-500, 2, wide);
    expect_drawn(10, -4, wide);
}

}  // namespace
