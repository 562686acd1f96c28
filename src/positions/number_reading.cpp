/*
 * Checks the characters of a number itself before converting them, so that signs, blanks and
 * exponents never reach the conversion. Whole numbers are summed digit by digit; decimals all end
 * in nearest_double. Text that is refused gives nullopt, never a partial value.
 */
#include "positions/number_reading.h"

#include <charconv>
#include <string>
#include <system_error>

namespace positions {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// True for empty text too, so callers deal with that case themselves.
bool all_digits(std::string_view text) {
    for (const char c : text) {
        if (!is_digit(c)) return false;
    }
    return true;
}

// The double nearest to a decimal of digits and at most one point, which the caller has checked.
std::optional<double> nearest_double(std::string_view text) {
    double value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
    // A value out of a double's range sets ec, and stopping before the end of the text is refused
    // as well.
    if (result.ec != std::errc() || result.ptr != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace

std::optional<int64_t> fixed_digits(std::string_view text, size_t count) {
    if (text.size() != count) return std::nullopt;
    return whole_number(text, count);
}

std::optional<int64_t> whole_number(std::string_view text, size_t most_digits) {
    // Eighteen digits at most, whatever the caller allows: 999999999999999999 fits int64_t, so the
    // sum below cannot overflow.
    if (text.empty() || text.size() > most_digits || text.size() > 18 || !all_digits(text)) return std::nullopt;
    int64_t value = 0;
    for (const char c : text) value = value * 10 + (c - '0');
    return value;
}

std::optional<double> unsigned_decimal(std::string_view text) {
    const size_t point = text.find('.');
    const std::string_view whole = text.substr(0, point);
    const std::string_view fraction = point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
    if (whole.empty() && fraction.empty()) return std::nullopt;
    // The split is at the first point, so 1.2.3 leaves 2.3 as the fraction and fails here.
    if (!all_digits(whole) || !all_digits(fraction)) return std::nullopt;
    return nearest_double(text);
}

std::optional<double> signed_decimal(std::string_view text) {
    const bool negative = !text.empty() && text[0] == '-';
    // Only one sign is taken off; +-5 leaves -5, which unsigned_decimal refuses.
    if (!text.empty() && (text[0] == '-' || text[0] == '+')) text.remove_prefix(1);
    const std::optional<double> magnitude = unsigned_decimal(text);
    if (!magnitude) return std::nullopt;
    return negative ? -*magnitude : *magnitude;
}

std::optional<double> decimal_fraction(std::string_view text) {
    if (text.empty()) return 0.0;
    if (text[0] != '.' || !all_digits(text.substr(1))) return std::nullopt;
    // A lone point counts as 0 here, while unsigned_decimal refuses it.
    if (text.size() == 1) return 0.0;
    std::string decimal = "0";
    decimal.append(text);
    return nearest_double(decimal);
}

}  // namespace positions
