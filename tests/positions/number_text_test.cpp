// Numbers as the position files write them: the quick way of the fixed decimals gives the very
// digits of the correctly rounded conversion, which std::to_chars makes, halves and the edges of
// the quick way's range among them; whole numbers with their zeros in front.
#include "positions/number_text.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>

namespace {

std::string correctly_rounded(double value, int decimals) {
    char digits[400];
    const auto result = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, decimals);
    return std::string(digits, result.ptr);
}

std::string fixed(double value, int decimals) {
    std::string text;
    positions::append_fixed(text, value, decimals);
    return text;
}

TEST(NumberText, FixedDecimalsAreTheCorrectlyRoundedOnes) {
    // Halves that a double holds exactly go to the even digit; those it holds a little off it go by
    // the value it holds; the sign of a value that rounds to zero stays.
    for (const double value : {0.0, -0.0, 0.5, 1.5, 2.5, -0.5, 0.125, 0.375, 2.675, 0.045, -0.04, 359.95, 359.96,
                               9999.95, 1e15, 1e16, 0x1p50, 0x1p50 - 1, -1e-300, 5e-324, 123456789.5,
                               std::nextafter(0.5, 1.0), std::nextafter(0.5, 0.0)}) {
        for (int decimals = 0; decimals <= 12; ++decimals) {
            EXPECT_EQ(fixed(value, decimals), correctly_rounded(value, decimals)) << value << " " << decimals;
        }
    }
    std::mt19937_64 random(18);
    for (int i = 0; i < 200000; ++i) {
        const int decimals = static_cast<int>(random() % 8);
        double value = 0;
        if (i % 3 == 0) {
            const uint64_t bits = random();
            std::memcpy(&value, &bits, sizeof value);  // any double, infinities and not-a-numbers too
        } else if (i % 3 == 1) {
            value = std::ldexp(static_cast<double>(random() >> 11), -static_cast<int>(random() % 64));
        } else {
            // On the last decimal's halves, or next to them.
            value = (static_cast<double>(random() % 20000000) + 0.5) / std::pow(10, decimals);
        }
        if (random() % 2 == 0) value = -value;
        ASSERT_EQ(fixed(value, decimals), correctly_rounded(value, decimals)) << value << " " << decimals;
    }
}

TEST(NumberText, WholeNumbersHaveTheirZerosInFrontAndTheSignBeforeThem) {
    struct Case {
        long long value;
        int digits;
        const char* text;
    };
    for (const Case& c : {Case{0, 1, "0"}, Case{5, 2, "05"}, Case{-5, 3, "-005"}, Case{123, 2, "123"},
                          Case{-9223372036854775807LL - 1, 1, "-9223372036854775808"}}) {
        std::string text;
        positions::append_integer(text, c.value, c.digits);
        EXPECT_EQ(text, c.text) << c.value;
    }
    std::string wide;
    positions::append_integer(wide, -12, 45);
    EXPECT_EQ(wide, "-" + std::string(43, '0') + "12");
}

}  // namespace
