// The simulated clock's seconds as a pilot reads them, in whole hours, minutes and seconds: for
// the logbook's lines and the route's times of arrival.
#pragma once

#include <cstdint>

struct TimeParts {
    int32_t hours;
    int32_t minutes;
    int32_t seconds;
};

// Whole hours (not reduced modulo 24), the remaining minutes and seconds.
constexpr TimeParts split_seconds(uint32_t seconds) {
    return TimeParts{static_cast<int32_t>(seconds / 3600), static_cast<int32_t>(seconds % 3600 / 60),
                     static_cast<int32_t>(seconds % 60)};
}
