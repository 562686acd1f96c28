// Numbers of the position files read strictly, the same on every system: a field is a number as a
// whole or not at all (no blank, no exponent, no infinity), and its value is the double nearest to
// the decimal written (std::from_chars).
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace positions {

// Exactly that many decimal digits.
std::optional<int64_t> fixed_digits(std::string_view text, size_t count);

// One to that many decimal digits.
std::optional<int64_t> whole_number(std::string_view text, size_t most_digits);

// Digits with an optional point and digits after it (at least one digit in all).
std::optional<double> unsigned_decimal(std::string_view text);

// The same after an optional sign, + or -.
std::optional<double> signed_decimal(std::string_view text);

// Nothing, or a point and the digits after it: the fraction they write, 0 for nothing.
std::optional<double> decimal_fraction(std::string_view text);

}  // namespace positions
