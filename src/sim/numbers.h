// Conversions of real numbers to integers, defined for every input.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

// Truncates toward zero. Values beyond the 32-bit range give the nearest limit, and a value that
// is not a number gives 0, so that no input can make the conversion undefined.
inline int32_t truncate_to_int32(double value) {
    if (std::isnan(value)) return 0;
    if (value >= 2147483648.0) return std::numeric_limits<int32_t>::max();
    if (value <= -2147483649.0) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}
