// The one date rule of every file that carries a date (the IGC and GPX tracks, the NMEA stream):
// a day is counted from 1 January 2000, its day 0, and the simulated clock counts seconds from the
// midnight that begins a day. A flight of the simulator's own is flown on day 0; a recorded flight
// carries its own day, so that what it writes is dated as it was flown.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace positions {

constexpr int64_t seconds_per_day = 86400;

// The day a simulated flight is flown on, whose midnight is clock 0: 1 January 2000.
constexpr int64_t simulated_flight_day = 0;

struct CalendarDate {
    int64_t year = 2000;
    int32_t month = 1;  // 1 to 12
    int32_t day = 1;    // 1 to 31
};

struct DateAndTime {
    CalendarDate date;
    int32_t hours = 0;
    int32_t minutes = 0;
    int32_t seconds = 0;
};

// The date and time of day of a clock counted from the midnight of a day: the day + clock / 86400
// by floor division, so that a clock before 0 falls on the day or days before (-1 is 23:59:59 of
// the day before).
DateAndTime date_and_time_of(int64_t day, int64_t clock_s);

// The day of a clock counted from day 0's midnight: floor division, so that -1 is on day -1.
int64_t day_of_clock(int64_t clock_s);

// The calendar date of a day (proleptic Gregorian calendar).
CalendarDate calendar_date_of(int64_t day);

// The day of a calendar date; nothing for a date that no calendar has (30 February, month 13).
std::optional<int64_t> day_of(CalendarDate date);

// A year written with two digits, as IGC headers and NMEA sentences write it: 80 to 99 are
// 1980 to 1999, 00 to 79 are 2000 to 2079.
int64_t year_of_two_digits(int32_t two_digits);
// The year's last two digits, 0 to 99.
int32_t two_digit_year(int64_t year);

// A time of day to the fraction a file gives, kept as whole seconds and the fraction so that two
// times compare exactly.
struct TimeOfDay {
    int64_t whole_s = 0;  // 0 to 86399
    double fraction = 0;  // 0 (included) to 1 (not included)
};

bool operator==(const TimeOfDay& a, const TimeOfDay& b);

// hhmmss with an optional fraction (.ss): nothing for a field that does not read or an hour, minute
// or second beyond its range.
std::optional<TimeOfDay> time_of_day_of_hhmmss(std::string_view text);

// ddmmyy, the year in two digits: the day, nothing for a date that does not read.
std::optional<int64_t> day_of_ddmmyy(std::string_view text);

}  // namespace positions
