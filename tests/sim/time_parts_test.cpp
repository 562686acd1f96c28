/*
 * Checks split_seconds against a table of second counts and their expected hours, minutes and
 * seconds, running one test for each row.
 */
#include "sim/time_parts.h"

#include <gtest/gtest.h>

namespace {

struct SplitCase {
    uint32_t seconds;
    TimeParts parts;
};

class SplitSecondsTest : public testing::TestWithParam<SplitCase> {};

TEST_P(SplitSecondsTest, GivesWholeHoursMinutesAndSeconds) {
    const SplitCase c = GetParam();
    const TimeParts parts = split_seconds(c.seconds);
    EXPECT_EQ(parts.hours, c.parts.hours);
    EXPECT_EQ(parts.minutes, c.parts.minutes);
    EXPECT_EQ(parts.seconds, c.parts.seconds);
}

// 90061 is 25 * 3600 + 61, so hours run past 24. -5 wraps to 4294967291.
INSTANTIATE_TEST_SUITE_P(Clocks, SplitSecondsTest,
                         testing::Values(SplitCase{3599, {0, 59, 59}}, SplitCase{90061, {25, 1, 1}},
                                         SplitCase{0, {0, 0, 0}},
                                         SplitCase{static_cast<uint32_t>(-5), {1193046, 28, 11}}));

}  // namespace
