/*
 * Checks how the map width and the client area size become view limits, and how view points become
 * pixels. The tests share one global view, which each starts from reset records and a 241 by 271
 * area. A new map width takes effect through apply_map_width.
 */
#include "view/view_state.h"
#include "state/records.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class ViewStateTest : public testing::Test {
protected:
    void SetUp() override {
        reset_records();
        view.width_px = 241;
        view.height_px = 271;
    }

    static void set_map_width(float map_width_nm) {
        view.map_width_nm = map_width_nm;
        apply_map_width();
    }
};

TEST_F(ViewStateTest, StartWidthGivesTheWindowAroundTheAircraft) {
    set_map_width(8);
    EXPECT_NEAR(view.x_min, -0.0666667, 1e-7);
    EXPECT_NEAR(view.x_max, 0.0666667, 1e-7);
    EXPECT_NEAR(view.y_min, -0.0133333, 1e-7);
    EXPECT_NEAR(view.y_max, 0.12, 1e-7);
    // Each span is the difference of the float limits, rounded to float, worked with Python's
    // struct float rounding: 0.0666666701 - -0.0666666701 = 0.13333334, and
    // 0.119999997 - -0.0133333337 = 0.133333331, which rounds to the float 0.133333325.
    EXPECT_EQ(view.x_span, 0.13333334f);
    EXPECT_EQ(view.y_span, 0.133333325f);
}

TEST_F(ViewStateTest, FixedFeaturesKeepTheirPixelsAtEveryMapWidth) {
    for (float width = 0.5f; width <= 1024 * 1024; width *= 2) {
        set_map_width(width);
        // Zero lies halfway across and a tenth up: trunc(120.5) = 120, and 271 - trunc(27.1) =
        // 244.
        EXPECT_EQ(x_to_pixel(0), 120) << width;
        EXPECT_EQ(y_to_pixel(0), 244) << width;
        EXPECT_EQ(view.horizon_row, 28) << width;
        EXPECT_EQ(x_to_pixel(view.x_min), 0) << width;
        EXPECT_EQ(x_to_pixel(view.x_max), 241) << width;
        EXPECT_EQ(y_to_pixel(view.y_min), 271) << width;
        EXPECT_EQ(y_to_pixel(view.y_max), 0) << width;
    }
}

TEST_F(ViewStateTest, MapsAViewPointToItsPixel) {
    set_map_width(8);
    // 0.05 lies 0.875 of the way across, 210.875 columns, so 210; 0.06 lies 0.55 up, so 271 -
    // trunc(149.05) = 122.
    EXPECT_EQ(x_to_pixel(0.05f), 210);
    EXPECT_EQ(y_to_pixel(0.06f), 122);
}

TEST_F(ViewStateTest, TruncatesTowardZeroNotDownwards) {
    set_map_width(8);
    const float half_column = view.x_span / 241 / 2;
    const float half_row = view.y_span / 271 / 2;
    // Half a pixel outside gives -0.5, which truncates to 0; rounding down would give -1 here and
    // 272 in the next line.
    EXPECT_EQ(x_to_pixel(view.x_min - half_column), 0);
    EXPECT_EQ(y_to_pixel(view.y_min - half_row), 271);
    EXPECT_EQ(y_to_pixel(view.y_max + half_row), 0);
}

TEST_F(ViewStateTest, FarOffPointsStayAtTheIntegerLimits) {
    set_map_width(8);
    EXPECT_EQ(x_to_pixel(1e30f), INT32_MAX);
    EXPECT_EQ(x_to_pixel(-1e30f), INT32_MIN);
    EXPECT_EQ(y_to_pixel(1e30f), 271 - int64_t{INT32_MAX});
    // 271 - INT32_MIN does not fit in 32 bits, so the result is held at INT32_MAX.
    EXPECT_EQ(y_to_pixel(-1e30f), INT32_MAX);
    EXPECT_EQ(x_to_pixel(NAN), 0);
}

TEST_F(ViewStateTest, StretchesWithTheClientAreaButKeepsTheHorizonRow) {
    set_map_width(8);
    view.width_px = 481;
    view.height_px = 541;
    EXPECT_EQ(x_to_pixel(0), 240);
    // The stored row waits for apply_map_width, though x_to_pixel already uses the new width.
    EXPECT_EQ(view.horizon_row, 28);
    apply_map_width();
    // The horizon lies 0.9 of the height above the bottom row: 541 - trunc(486.9).
    EXPECT_EQ(view.horizon_row, 55);
}

}  // namespace
