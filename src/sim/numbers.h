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

// A pixel coordinate worked out in 64 bits; far-off coordinates stay at the 32-bit limits.
inline int32_t saturated_int32(int64_t value) {
    if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (value < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

// Adds a pixel offset to a coordinate; far-off coordinates stay at the 32-bit limits.
inline int32_t add_saturated(int32_t value, int32_t offset) { return saturated_int32(int64_t{value} + offset); }
