/*
 * Checks the layer that draws lines, fills and texts for the map, in pixel or view coordinates,
 * and keeps its pen, raster mode and text position in the shared canvas state. The fixture puts a
 * recording surface under it; the tests make drawing calls and then compare the recorded lines,
 * the canvas fields or single pixels. Colour packing and text formatting need no surface and are
 * tested without the fixture.
 */
#include "view/canvas.h"

#include <gtest/gtest.h>

#include <limits>

#include "surface/raster_surface.h"
#include "support/drawing.h"
#include "support/fake_window_services.h"
#include "view/view_state.h"

namespace {

using testing::ElementsAre;

class CanvasTest : public testing::Test {
protected:
    void SetUp() override {
        reset_core(capture.surface());
        view.map_width_nm = 8;
        apply_map_width();
        // Cleared last, so that the exact lists the tests compare hold nothing recorded while the
        // state was set up.
        capture.clear();
    }

    TraceCapture capture;
};

TEST(PackRgb, PutsRedInTheLowestByte) {
    EXPECT_EQ(pack_rgb(0, 128, 0), 0x8000u);
    // 150, 196 and 255 are 96, C4 and FF in hexadecimal; with blue in the top byte that reads
    // FFC496.
    EXPECT_EQ(pack_rgb(150, 196, 255), 0xFFC496u);
    EXPECT_EQ(pack_rgb(255, 0, 0), 0xFFu);
}

TEST_F(CanvasTest, SetupReadsTheClientAreaPlusOneAndResetsTheTextPosition) {
    canvas.text_x = 50;
    fake_window.client_width = 300;
    fake_window.client_height = 200;
    setup_canvas(capture.surface(), nullptr);
    EXPECT_EQ(view.width_px, 301);
    EXPECT_EQ(view.height_px, 201);
    EXPECT_EQ(canvas.text_x, 1);
    EXPECT_EQ(canvas.text_y, 28);
    EXPECT_EQ(canvas.raster_mode, platform::RasterMode::mask);
}

TEST_F(CanvasTest, ALineBeforeAnyColourIsBlackInMaskMode) {
    // The map is first painted in another colour, so black at (30, 10), halfway along the line,
    // shows that the line was drawn and that setup dropped the earlier colour.
    set_colour(0, 200, 100);
    fill_rectangle({0, 0, 240, 270});
    setup_canvas(capture.surface(), nullptr);
    move_to_pixel(10, 10);
    line_to_pixel(50, 10);
    EXPECT_EQ(raster::pixel_colour(capture.surface(), 30, 10), 0u);
    const std::vector<std::string> lines = capture.lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "line 10 10 50 10 0 0 0 mask");
}

TEST_F(CanvasTest, SetColourDrawsLinesAndFillsInThatColourInCopyMode) {
    set_colour(255, 0, 0);
    fill_rectangle({1, 2, 3, 4});
    move_to_pixel(0, 0);
    line_to_pixel(5, 6);
    EXPECT_THAT(capture.lines(), ElementsAre("fill 1 2 3 4 255 0 0", "line 0 0 5 6 255 0 0 copy"));
}

TEST_F(CanvasTest, TextLinesAreDrawnLiterallyOneBelowTheOther) {
    set_text_position(5, 40);
    draw_text_line("100%d %s");
    // An empty line records no text but still takes its 12 rows: the lines lie at 40, 52 (empty),
    // 64 and 76, and the next would be at 88.
    draw_text_line("");
    draw_integer(-7);
    draw_integer(0);
    EXPECT_THAT(capture.lines(), ElementsAre("text 5 40 \"100%d %s\"", "text 5 64 \"-7\"", "text 5 76 \"0\""));
    EXPECT_EQ(canvas.text_y, 88);
}

// A label of a point far off the map lies at the last pixel row there is; the lines after it
// stay there.
TEST_F(CanvasTest, TextLinesAtTheLastRowStayThere) {
    // The second line would begin at 2147483641 + 12, which does not fit an int32_t, so the
    // position stops at INT32_MAX instead of overflowing.
    set_text_position(5, INT32_MAX - 6);
    draw_text_line("FAR");
    draw_text_line("x");
    EXPECT_THAT(capture.lines(), ElementsAre("text 5 2147483641 \"FAR\"", "text 5 2147483647 \"x\""));
    EXPECT_EQ(canvas.text_y, INT32_MAX);
}

TEST_F(CanvasTest, ATextLongerThanALineIsCut) {
    set_text_position(0, 0);
    draw_text_line(std::string(45, 'x'));
    EXPECT_THAT(capture.lines(), ElementsAre("text 0 0 \"" + std::string(39, 'x') + "\""));
}

TEST_F(CanvasTest, MoveToViewPlacesTheTextThereButLineToViewDoesNot) {
    move_to_view(0, 0);
    EXPECT_EQ(canvas.text_x, 120);
    EXPECT_EQ(canvas.text_y, 244);
    // On a map 8 miles wide this point lies 90 pixels to the right of (120, 244) and 122 above it,
    // as pixel rows count downwards.
    line_to_view(0.05f, 0.06f);
    EXPECT_EQ(canvas.text_x, 120);
    EXPECT_EQ(canvas.text_y, 244);
    EXPECT_THAT(capture.lines(), ElementsAre("line 120 244 210 122 0 0 0 mask"));
}

// A native surface cannot delete a pen that is still selected and keeps it: one pen lost per
// window message, until the program can no longer draw.
TEST_F(CanvasTest, EveryNewPenIsSelectedBeforeTheOneItReplacesIsDeleted) {
    // Repeated so that setup also has to replace the pen that the last colour of the message
    // before left selected.
    for (int message = 0; message < 3; ++message) {
        setup_canvas(capture.surface(), nullptr);
        set_colour(150, 196, 255);
        set_colour(0, 0, 255);
    }
    EXPECT_EQ(raster::selected_pen(capture.surface()), canvas.pen);
    EXPECT_EQ(raster::pens_deleted_while_selected(capture.surface()), 0);
}

TEST_F(CanvasTest, NothingIsDrawnBeforeThereIsASurface) {
    setup_canvas(nullptr, nullptr);
    set_colour(255, 0, 0);
    fill_rectangle({0, 0, 240, 270});
    set_text_position(0, 0);
    draw_text_line("x");
    EXPECT_TRUE(capture.lines().empty());
}

TEST(FormatLabel, CutsToTheLabelLength) {
    EXPECT_EQ(format_label("%s", std::string(40, 'a').c_str()), std::string(27, 'a'));
    EXPECT_EQ(format_label("GS %d     ", 119), "GS 119     ");
}

TEST(FixedOneDecimal, RightAlignsLikePrintf) {
    EXPECT_EQ(fixed_one_decimal(3.2, 5), "  3.2");
    EXPECT_EQ(fixed_one_decimal(12.34, 5), " 12.3");
    // The width is a minimum: 1234.6 has six characters and is not cut to five.
    EXPECT_EQ(fixed_one_decimal(1234.56, 5), "1234.6");
    EXPECT_EQ(fixed_one_decimal(0.05, 5), "  0.1");  // 0.05 is a little above 0.05 as a double
    EXPECT_EQ(fixed_one_decimal(0.25, 5), "  0.2");  // an exact half goes to the even digit
    EXPECT_EQ(fixed_one_decimal(-3.25, 5), " -3.2");
    // A distance that is no number reads the same whatever sign the arithmetic left on it, which
    // differs between compilers.
    EXPECT_EQ(fixed_one_decimal(std::numeric_limits<double>::quiet_NaN(), 5), "  nan");
    EXPECT_EQ(fixed_one_decimal(-std::numeric_limits<double>::quiet_NaN(), 5), "  nan");
}

}  // namespace
