// Calendar arithmetic on whole days counted from 1 January 2000.
#include "positions/dates.h"

#include <algorithm>

#include "positions/number_reading.h"

namespace positions {

namespace {

// Days from 1 March of the year 0 to 1 January 2000, the calendar's own origin below: a year that
// begins in March ends with the leap day, which makes the months regular.
constexpr int64_t days_from_march_of_year_0 = 730425;
// 400 years of 365 days are 146000, and 97 of those years have a leap day.
constexpr int64_t days_per_era = 146097;  // 400 Gregorian years

// Floor division, for the days before day 0.
int64_t floor_divide(int64_t value, int64_t divisor) {
    const int64_t quotient = value / divisor;
    // Division truncates toward zero, so a negative value with a remainder comes out one too high:
    // -1 / 400 gives 0, and 0 > -1 corrects it to -1. The test holds for a positive divisor only.
    return quotient * divisor > value ? quotient - 1 : quotient;
}

bool is_leap_year(int64_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// The month must be 1 to 12, as it indexes the table; day_of tests that range before it calls.
int32_t days_in_month(int64_t year, int32_t month) {
    constexpr int32_t days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && is_leap_year(year) ? 29 : days[month - 1];
}

}  // namespace

CalendarDate calendar_date_of(int64_t day) {
    const int64_t days = day + days_from_march_of_year_0;
    const int64_t era = floor_divide(days, days_per_era);
    const int64_t day_of_era = days - era * days_per_era;
    // Takes out the leap days gone by, so that 365 divides evenly. The last term matters on the
    // era's final day alone: 146096 - 100 + 4 - 1 = 145999 gives year 399, where 146000 would give
    // 400.
    const int64_t year_of_era = (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
    const int64_t day_of_year = day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
    // March to July make 153 days, a pattern that repeats from August. Day 30 gives 152 / 153 = 0,
    // still March; day 31 gives 157 / 153 = 1, April.
    const int64_t month_index = (5 * day_of_year + 2) / 153;  // 0 for March
    const int32_t day_of_month = static_cast<int32_t>(day_of_year - (153 * month_index + 2) / 5 + 1);
    const int32_t month = static_cast<int32_t>(month_index < 10 ? month_index + 3 : month_index - 9);
    // January and February close a year that began the March before, hence the 1 added. Day 0 has
    // era 4, year 399, month index 10: 1999 + 1 = 2000, January.
    return CalendarDate{year_of_era + era * 400 + (month <= 2 ? 1 : 0), month, day_of_month};
}

// The inverse of calendar_date_of; a date the calendar lacks, such as 29 February 2001, gives
// nothing.
std::optional<int64_t> day_of(CalendarDate date) {
    if (date.month < 1 || date.month > 12 || date.day < 1 || date.day > days_in_month(date.year, date.month)) {
        return std::nullopt;
    }
    const int64_t year = date.month <= 2 ? date.year - 1 : date.year;
    const int64_t era = floor_divide(year, 400);
    const int64_t year_of_era = year - era * 400;
    const int64_t month_index = date.month > 2 ? date.month - 3 : date.month + 9;
    const int64_t day_of_year = (153 * month_index + 2) / 5 + date.day - 1;
    const int64_t day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
    return era * days_per_era + day_of_era - days_from_march_of_year_0;
}

int64_t day_of_clock(int64_t clock_s) { return floor_divide(clock_s, seconds_per_day); }

// The clock may be negative or run past a day: whole days move the date, and the floor keeps the
// rest from 0 up.
DateAndTime date_and_time_of(int64_t day, int64_t clock_s) {
    const int64_t days = day_of_clock(clock_s);
    const int64_t of_day = clock_s - days * seconds_per_day;
    return DateAndTime{calendar_date_of(day + days), static_cast<int32_t>(of_day / 3600),
                       static_cast<int32_t>(of_day % 3600 / 60), static_cast<int32_t>(of_day % 60)};
}

// 80 to 99 fall in 1980 to 1999, 0 to 79 in 2000 to 2079.
int64_t year_of_two_digits(int32_t two_digits) { return two_digits >= 80 ? 1900 + two_digits : 2000 + two_digits; }

bool operator==(const TimeOfDay& a, const TimeOfDay& b) { return a.whole_s == b.whole_s && a.fraction == b.fraction; }

std::optional<TimeOfDay> time_of_day_of_hhmmss(std::string_view text) {
    const std::optional<int64_t> hours = fixed_digits(text.substr(0, 2), 2);
    // substr throws when its start lies beyond the end, so a short text has the start held at its
    // end.
    const std::optional<int64_t> minutes = fixed_digits(text.substr(std::min<size_t>(2, text.size()), 2), 2);
    const std::optional<int64_t> seconds = fixed_digits(text.substr(std::min<size_t>(4, text.size()), 2), 2);
    if (!hours || !minutes || !seconds || *hours > 23 || *minutes > 59 || *seconds > 59) return std::nullopt;
    const std::optional<double> fraction = decimal_fraction(text.substr(6));
    if (!fraction || *fraction >= 1) return std::nullopt;
    return TimeOfDay{*hours * 3600 + *minutes * 60 + *seconds, *fraction};
}

std::optional<int64_t> day_of_ddmmyy(std::string_view text) {
    if (text.size() != 6) return std::nullopt;
    const std::optional<int64_t> day = fixed_digits(text.substr(0, 2), 2);
    const std::optional<int64_t> month = fixed_digits(text.substr(2, 2), 2);
    const std::optional<int64_t> year = fixed_digits(text.substr(4, 2), 2);
    if (!day || !month || !year) return std::nullopt;
    // day_of refuses impossible dates: "290200" gives day 59, "290201" nothing.
    return day_of({year_of_two_digits(static_cast<int32_t>(*year)), static_cast<int32_t>(*month),
                   static_cast<int32_t>(*day)});
}

// The second remainder keeps years below 0 in 0 to 99: -1 gives 99.
int32_t two_digit_year(int64_t year) { return static_cast<int32_t>((year % 100 + 100) % 100); }

}  // namespace positions
