// The one date rule: days counted from 1 January 2000, clocks before a day's midnight on the days
// before it. The calendar is checked against the C++ library's own.
#include "positions/dates.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

using positions::CalendarDate;
using positions::date_and_time_of;
using positions::DateAndTime;

// Days from 1 January 1970, the C++ library's origin, to 1 January 2000.
constexpr int64_t days_from_1970 = 10957;

// 146097 days are the 400 years after which the Gregorian calendar repeats, so the loop runs from
// 1 January 1600 to 1 January 2400 and meets each leap-year rule on both sides of day 0. ASSERT
// stops at the first wrong day instead of reporting thousands.
TEST(Dates, EveryDayOfEightCenturiesIsTheCalendarsDateAndBack) {
    for (int64_t day = -146097; day <= 146097; ++day) {
        const std::chrono::year_month_day expected{std::chrono::sys_days{std::chrono::days{day + days_from_1970}}};
        const CalendarDate date = positions::calendar_date_of(day);
        ASSERT_EQ(date.year, int(expected.year())) << "day " << day;
        ASSERT_EQ(date.month, int32_t(unsigned(expected.month()))) << "day " << day;
        ASSERT_EQ(date.day, int32_t(unsigned(expected.day()))) << "day " << day;
        ASSERT_EQ(positions::day_of(date), day);
    }
}

TEST(Dates, ADateThatNoCalendarHasHasNoDay) {
    // Day 0 is 1 January, so 29 February is 31 + 28 = 59. The year 2000 is a leap year because 400
    // divides it; 1900 is not.
    EXPECT_EQ(positions::day_of({2000, 2, 29}), 59);
    EXPECT_EQ(positions::day_of({2001, 2, 29}), std::nullopt);
    EXPECT_EQ(positions::day_of({1900, 2, 29}), std::nullopt);
    EXPECT_EQ(positions::day_of({2003, 13, 1}), std::nullopt);
    EXPECT_EQ(positions::day_of({2003, 0, 1}), std::nullopt);
    EXPECT_EQ(positions::day_of({2003, 4, 31}), std::nullopt);
    EXPECT_EQ(positions::day_of({2003, 4, 0}), std::nullopt);
}

struct ClockCase {
    int64_t day;
    int64_t clock_s;
    DateAndTime expected;
};

class DateOfClock : public testing::TestWithParam<ClockCase> {};

// The clock may be negative or longer than a day. Floor division keeps the time of day within 0 to
// 86399 s: -1 s is day -1 at 86399 s, or 23:59:59, where division towards zero would stay on day
// 0.
TEST_P(DateOfClock, FallsOnTheDayByFloorDivision) {
    const DateAndTime time = date_and_time_of(GetParam().day, GetParam().clock_s);
    const DateAndTime& expected = GetParam().expected;
    EXPECT_EQ(time.date.year, expected.date.year);
    EXPECT_EQ(time.date.month, expected.date.month);
    EXPECT_EQ(time.date.day, expected.date.day);
    EXPECT_EQ(time.hours, expected.hours);
    EXPECT_EQ(time.minutes, expected.minutes);
    EXPECT_EQ(time.seconds, expected.seconds);
}

// The lowest clock, -2147483648 s, floors to day -24856 with 74752 s left, which is 20:45:52. Day
// 1127 is 1 February 2003: 1096 days to the start of that year and 31 for January.
INSTANTIATE_TEST_SUITE_P(
    Clocks, DateOfClock,
    testing::Values(ClockCase{0, 0, {{2000, 1, 1}, 0, 0, 0}}, ClockCase{0, 36004, {{2000, 1, 1}, 10, 0, 4}},
                    ClockCase{0, 86399, {{2000, 1, 1}, 23, 59, 59}}, ClockCase{0, 86400, {{2000, 1, 2}, 0, 0, 0}},
                    ClockCase{0, -1, {{1999, 12, 31}, 23, 59, 59}}, ClockCase{0, -86400, {{1999, 12, 31}, 0, 0, 0}},
                    ClockCase{0, -86401, {{1999, 12, 30}, 23, 59, 59}},
                    // The lowest clock of the simulator, and the highest.
                    ClockCase{0, -2147483648LL, {{1931, 12, 13}, 20, 45, 52}},
                    ClockCase{0, 2147483647, {{2068, 1, 19}, 3, 14, 7}},
                    // A recorded flight's own day, on across its midnight.
                    ClockCase{1127, 86400 + 3600, {{2003, 2, 2}, 1, 0, 0}},
                    ClockCase{1127, -3600, {{2003, 1, 31}, 23, 0, 0}}));

// The century turns between 79 and 80. The way back keeps the last two digits as a plain number,
// so 2003 gives 3.
TEST(Dates, TwoDigitYearsLieBetween1980And2079) {
    EXPECT_EQ(positions::year_of_two_digits(0), 2000);
    EXPECT_EQ(positions::year_of_two_digits(79), 2079);
    EXPECT_EQ(positions::year_of_two_digits(80), 1980);
    EXPECT_EQ(positions::year_of_two_digits(99), 1999);
    EXPECT_EQ(positions::two_digit_year(1999), 99);
    EXPECT_EQ(positions::two_digit_year(2003), 3);
}

}  // namespace
