#include "positions/number_text.h"

#include <charconv>

namespace positions {

void append_fixed(std::string& text, double value, int decimals) {
    char digits[400];  // the longest double in fixed notation has 309 digits before the point
    const auto result = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, decimals);
    text.append(digits, result.ptr);
}

void append_significant(std::string& text, double value, int digits) {
    char written[40];
    const auto result = std::to_chars(written, written + sizeof written, value, std::chars_format::general, digits);
    text.append(written, result.ptr);
}

void append_integer(std::string& text, long long value, int digits) {
    char written[24];
    const bool negative = value < 0;
    // The magnitude as unsigned, so that the lowest value has one too.
    unsigned long long magnitude = negative ? 0 - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
    const auto result = std::to_chars(written, written + sizeof written, magnitude);
    if (negative) text += '-';
    const int length = static_cast<int>(result.ptr - written);
    if (length < digits) text.append(static_cast<size_t>(digits - length), '0');
    text.append(written, result.ptr);
}

}  // namespace positions
