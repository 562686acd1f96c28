/*
 * Checks how a longitude and latitude become a point of the map: the offset from the aircraft,
 * turned by the track, goes to relative_point, and the same point bent by the perspective goes to
 * perspective_point. Inputs and results are shared globals, so the aircraft and the map width must
 * be set before a call, and its results read before the next call overwrites them.
 */
#include "view/projection.h"

#include <gtest/gtest.h>

#include <cmath>

#include "sim/aircraft.h"
#include "view/view_state.h"
#include "state/records.h"

namespace {

class ProjectionTest : public testing::Test {
protected:
    void SetUp() override {
        reset_records();
        aircraft.latitude = 57.81f;
        aircraft.longitude = 12.46f;
        // The cosine is a field of its own and must agree with the latitude set above, as
        // distances to the east depend on it.
        aircraft.cos_lat = float(std::cos(57.81f * 3.14159 / 180));
        view.map_width_nm = 8;
    }
};

constexpr float one_nm_deg = 1.0f / 60;

TEST_F(ProjectionTest, TheAircraftItselfIsAtTheOriginWhateverTheTrack) {
    for (float track : {0.0f, 1.0f, 4.0f}) {
        aircraft.track_rad = track;
        project_point(aircraft.longitude, aircraft.latitude);
        EXPECT_EQ(relative_point.x, 0);
        EXPECT_EQ(relative_point.y, 0);
        EXPECT_EQ(perspective_point.x, 0);
        EXPECT_EQ(perspective_point.y, 0);
    }
}

TEST_F(ProjectionTest, APointAheadIsCompressedTowardsTheDepth) {
    project_point(aircraft.longitude, aircraft.latitude + one_nm_deg);
    EXPECT_NEAR(relative_point.x, 0, 1e-7);
    EXPECT_NEAR(relative_point.y, 0.016666, 1e-5);
    // The depth d is 8 x 0.01336 = 0.10688, so y d / (d + y) gives 0.016666 x 0.10688 / 0.123546 =
    // 0.014418.
    EXPECT_NEAR(perspective_point.y, 0.014418, 1e-5);
}

TEST_F(ProjectionTest, TheTrackTurnsTheMap) {
    aircraft.track_rad = 1.5707963f;  // flying east: north lies to the left
    project_point(aircraft.longitude, aircraft.latitude + one_nm_deg);
    EXPECT_NEAR(relative_point.x, -0.016666, 1e-5);
    EXPECT_NEAR(relative_point.y, 0, 1e-6);
    EXPECT_NEAR(perspective_point.x, relative_point.x, 1e-6);

    aircraft.track_rad = 0;
    // A degree of longitude is shorter than one of latitude by the cosine, so a mile east takes
    // more degrees.
    project_point(float(aircraft.longitude + one_nm_deg / aircraft.cos_lat), aircraft.latitude);
    EXPECT_NEAR(relative_point.x, 0.016667, 1e-5);
    EXPECT_NEAR(relative_point.y, 0, 1e-6);
}

// The perspective bends the relative point as it is stored, rounded to float: the same as bending
// that stored point on its own, bit for bit, for points all around the aircraft.
TEST_F(ProjectionTest, ThePerspectiveBendsTheRelativePointAsStored) {
    aircraft.track_rad = 1.04701042f;
    for (int i = 0; i < 2000; ++i) {
        // A grid of 50 columns by 40 rows: i = 0 lies 25 steps west and 20 south, and i = 1025 is
        // the aircraft's own position.
        const float east = float(aircraft.longitude + (i % 50 - 25) * 0.0041);
        const float north = float(aircraft.latitude + (i / 50 - 20) * 0.0023);
        project_point(east, north);
        // Copied, because the next call overwrites perspective_point.
        const ViewPoint projected = perspective_point;
        apply_perspective(relative_point.x, relative_point.y);
        ASSERT_EQ(projected.x, perspective_point.x) << east << " " << north;
        ASSERT_EQ(projected.y, perspective_point.y) << east << " " << north;
    }
}

struct PerspectiveCase {
    float y;
    double x_expected;
    double y_expected;
};

class PerspectiveTest : public testing::TestWithParam<PerspectiveCase> {};

TEST_P(PerspectiveTest, BendsTheViewFrame) {
    view.map_width_nm = 8;
    const PerspectiveCase c = GetParam();
    apply_perspective(0.01f, c.y);
    EXPECT_NEAR(perspective_point.x, c.x_expected, 1e-6) << c.y;
    EXPECT_NEAR(perspective_point.y, c.y_expected, 1e-6) << c.y;
}

// With d = 0.10688, x = 0.01 and y are both scaled by d / (d + y): by a half at y = d, and by
// about 6.3 at -0.09; at y = 10 the result comes close to d itself. The rear limit is -0.096192,
// which -0.0962 just passes.
INSTANTIATE_TEST_SUITE_P(AheadAndBehind, PerspectiveTest,
                         testing::Values(PerspectiveCase{0, 0.01, 0}, PerspectiveCase{0.10688f, 0.005, 0.05344},
                                         PerspectiveCase{10, 0.000106, 0.105750},
                                         PerspectiveCase{-0.09f, 0.063318, -0.569858},
                                         // beyond the rear limit of -0.9 depth: left as it is
                                         PerspectiveCase{-0.0962f, 0.01, -0.0962}));

TEST(Perspective, LeavesOnlyTheLastResultAndKeepsTheRelativePoint) {
    view.map_width_nm = 4;
    relative_point = {1, 2};
    apply_perspective(0, 0.10688f);
    // Half the width, half the depth: 4 x 0.01336 = 0.05344. The point lies at twice that depth,
    // so y d / (d + y) = 2 d / 3 = 0.0356267.
    EXPECT_NEAR(perspective_point.y, 0.0356267, 1e-6);
    EXPECT_EQ(relative_point.x, 1);
    EXPECT_EQ(relative_point.y, 2);
}

TEST(Perspective, ANotANumberIsLeftAsItIs) {
    view.map_width_nm = 8;
    apply_perspective(0.01f, NAN);
    EXPECT_EQ(perspective_point.x, 0.01f);
    // A NaN is not equal even to itself, so a plain comparison would fail here.
    EXPECT_TRUE(std::isnan(perspective_point.y));
}

}  // namespace
