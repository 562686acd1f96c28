#include "positions/number_text.h"

#include <charconv>
#include <cmath>

namespace positions {

namespace {

// Powers of ten that a double holds exactly.
constexpr double exact_powers_of_ten[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10};
constexpr int most_quick_decimals = 10;
// Below this a scaled value's last bit is far less than a half, and its whole part an integer.
constexpr double largest_quick_scaled = 0x1p50;

// A number's text built from its last character back, and appended at once: a field of the files
// is short, and they are written by the thousand.
class Backwards {
public:
    void digits(unsigned long long value) {
        do {
            *--start_ = static_cast<char>('0' + value % 10);
            value /= 10;
        } while (value != 0);
    }
    // Zeros in front, up to that many characters written (at most room_for_zeros).
    void at_least(int digits) {
        while (written() < digits) *--start_ = '0';
    }
    void put(char c) { *--start_ = c; }
    int written() const { return static_cast<int>(end() - start_); }
    void append_to(std::string& text) const { text.append(start_, static_cast<size_t>(written())); }

    // The most digits in front that fit beside a sign, a point and the 20 digits of any integer.
    static constexpr int room_for_zeros = 40;

private:
    const char* end() const { return buffer_ + sizeof buffer_; }
    char buffer_[64];
    char* start_ = buffer_ + sizeof buffer_;
};

// The decimals of a value that is small enough, from the value scaled to them, when its rounding is
// not in doubt: the scaled product lies within half its last bit of the exact one, so a fraction
// farther than that from a half rounds the same way as the exact product. False otherwise.
bool append_fixed_quickly(std::string& text, double value, int decimals) {
    if (decimals < 0 || decimals > most_quick_decimals || !std::isfinite(value)) return false;
    const double scaled = std::fabs(value) * exact_powers_of_ten[decimals];
    if (!(scaled < largest_quick_scaled)) return false;
    const double whole = std::floor(scaled);
    const double fraction = scaled - whole;  // exact below 2^52
    if (!(std::fabs(fraction - 0.5) > scaled * 0x1p-51)) return false;
    const auto units = static_cast<unsigned long long>(whole) + (fraction > 0.5 ? 1 : 0);
    const auto per_unit = static_cast<unsigned long long>(exact_powers_of_ten[decimals]);
    Backwards number;
    if (decimals > 0) {
        number.digits(units % per_unit);
        number.at_least(decimals);
        number.put('.');
    }
    number.digits(units / per_unit);
    // As printf: a negative value that rounds to zero keeps its sign.
    if (std::signbit(value)) number.put('-');
    number.append_to(text);
    return true;
}

}  // namespace

void append_fixed(std::string& text, double value, int decimals) {
    if (append_fixed_quickly(text, value, decimals)) return;
    char digits[400];  // the longest double in fixed notation has 309 digits before the point
    const auto result = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, decimals);
    text.append(digits, static_cast<size_t>(result.ptr - digits));
}

void append_significant(std::string& text, double value, int digits) {
    char written[40];
    const auto result = std::to_chars(written, written + sizeof written, value, std::chars_format::general, digits);
    text.append(written, static_cast<size_t>(result.ptr - written));
}

void append_integer(std::string& text, long long value, int digits) {
    const bool negative = value < 0;
    // The magnitude as unsigned, so that the lowest value has one too.
    const unsigned long long magnitude =
        negative ? 0 - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
    Backwards number;
    number.digits(magnitude);
    if (digits > Backwards::room_for_zeros) {
        if (negative) text += '-';
        text.append(static_cast<size_t>(digits - number.written()), '0');
        number.append_to(text);
        return;
    }
    number.at_least(digits);
    if (negative) number.put('-');
    number.append_to(text);
}

}  // namespace positions
