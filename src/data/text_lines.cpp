// Line reading and number conversion for every data file. The files are read in binary and the
// numbers converted by our own grammar with std::from_chars, so that the Linux and Windows builds
// read the same bytes and get the same values, whatever the locale or the C library.
#include "data/text_lines.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <memory>
#include <system_error>

// The readers store numbers beyond the float range as infinities, which IEEE arithmetic defines.
static_assert(std::numeric_limits<float>::is_iec559 && std::numeric_limits<double>::is_iec559);

namespace {

constexpr char line_feed = '\n';
constexpr char carriage_return = '\r';
constexpr size_t read_block_size = 64 * 1024;

// Lines shorter than this, their line feed counted, hold nothing worth reading.
constexpr size_t shortest_useful_line = 4;
constexpr char comment_mark = '#';

// An exponent this large already puts any number far beyond the range of a double, so the digits
// of a longer exponent need not be counted.
constexpr int64_t exponent_cap = 1'000'000'000;

// The blanks that the C library's isspace gives in the C locale.
bool is_blank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

size_t skip_blanks(std::string_view text, size_t position) {
    while (position < text.size() && is_blank(text[position])) ++position;
    return position;
}

size_t skip_digits(std::string_view text, size_t position) {
    while (position < text.size() && is_digit(text[position])) ++position;
    return position;
}

// Where a number begins: leading blanks skipped, then an optional sign.
struct SignedStart {
    bool negative = false;
    size_t digits = 0;  // the position after the sign
};

SignedStart signed_start(std::string_view text) {
    SignedStart start{false, skip_blanks(text, 0)};
    if (start.digits < text.size() && (text[start.digits] == '+' || text[start.digits] == '-')) {
        start.negative = text[start.digits] == '-';
        ++start.digits;
    }
    return start;
}

// The parts of the decimal number that a text begins with, after its sign.
struct DecimalPrefix {
    std::string_view integer_digits;
    std::string_view fraction_digits;
    int64_t exponent = 0;  // capped at +-exponent_cap
    size_t length = 0;     // of the whole unsigned number, exponent included; 0 when there is none
};

int64_t capped_exponent(std::string_view digits, bool negative) {
    int64_t value = 0;
    for (char c : digits) {
        value = std::min(value * 10 + (c - '0'), exponent_cap);
    }
    return negative ? -value : value;
}

DecimalPrefix scan_decimal(std::string_view text) {
    DecimalPrefix prefix;
    const size_t integer_end = skip_digits(text, 0);
    prefix.integer_digits = text.substr(0, integer_end);
    size_t end = integer_end;
    if (end < text.size() && text[end] == '.') {
        const size_t fraction_end = skip_digits(text, end + 1);
        prefix.fraction_digits = text.substr(end + 1, fraction_end - end - 1);
        end = fraction_end;
    }
    if (prefix.integer_digits.empty() && prefix.fraction_digits.empty()) return DecimalPrefix{};

    if (end < text.size() && (text[end] == 'e' || text[end] == 'E')) {
        size_t digits_start = end + 1;
        bool negative_exponent = false;
        if (digits_start < text.size() && (text[digits_start] == '+' || text[digits_start] == '-')) {
            negative_exponent = text[digits_start] == '-';
            ++digits_start;
        }
        const size_t digits_end = skip_digits(text, digits_start);
        // Without a digit the letter is not an exponent but the first character after the number.
        if (digits_end > digits_start) {
            prefix.exponent = capped_exponent(text.substr(digits_start, digits_end - digits_start), negative_exponent);
            end = digits_end;
        }
    }
    prefix.length = end;
    return prefix;
}

// Whether a number that lies outside the range of a double lies above it (rather than below):
// its first significant digit stands at a power of ten of zero or more.
bool lies_above_range(const DecimalPrefix& prefix) {
    const size_t first_in_integer = prefix.integer_digits.find_first_not_of('0');
    int64_t power;
    if (first_in_integer != std::string_view::npos) {
        power = int64_t(prefix.integer_digits.size() - first_in_integer) - 1;
    } else {
        const size_t first_in_fraction = prefix.fraction_digits.find_first_not_of('0');
        if (first_in_fraction == std::string_view::npos) return false;  // the number is zero
        power = -int64_t(first_in_fraction) - 1;
    }
    return power + prefix.exponent >= 0;
}

bool is_regular_file(const std::string& path) {
    std::error_code failed;
    return std::filesystem::is_regular_file(path, failed) && !failed;
}

}  // namespace

ReadResult read_lines(const std::string& path, const LineHandler& take_line) {
    // A pipe or a device would block the program or never end; only a plain file is a data file.
    if (!is_regular_file(path)) return {ReadOutcome::cannot_open, 1};
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file) return {ReadOutcome::cannot_open, 1};

    std::string line;
    int64_t line_number = 1;
    uint64_t bytes_read = 0;
    char block[read_block_size];
    size_t got;
    while ((got = std::fread(block, 1, sizeof block, file.get())) > 0) {
        bytes_read += got;
        size_t start = 0;
        while (start < got) {
            const char* feed = static_cast<const char*>(std::memchr(block + start, line_feed, got - start));
            const size_t end = feed == nullptr ? got : static_cast<size_t>(feed - block);
            line.append(block + start, end - start);
            if (line.size() > longest_line_bytes) return {ReadOutcome::line_too_long, line_number};
            if (feed == nullptr) break;
            if (!line.empty() && line.back() == carriage_return) line.pop_back();
            line += line_feed;
            if (!take_line(line)) return {};
            line.clear();
            ++line_number;
            start = end + 1;
        }
        if (bytes_read > largest_file_bytes) return {ReadOutcome::file_too_large, line_number};
    }
    if (std::ferror(file.get())) return {ReadOutcome::read_failed, line_number};
    if (!line.empty()) take_line(line);  // a last line without its line feed
    return {};
}

std::string read_problem_text(std::string_view file_name, const ReadResult& result) {
    const std::string name(file_name);
    const std::string line = std::to_string(result.stopped_at_line);
    switch (result.outcome) {
        case ReadOutcome::read: return {};
        case ReadOutcome::cannot_open: return name + " cannot be opened";
        case ReadOutcome::line_too_long:
            return name + ": line " + line + " is longer than " + std::to_string(longest_line_bytes) +
                   " characters; only the lines before it are read";
        case ReadOutcome::file_too_large:
            return name + " is larger than " + std::to_string(largest_file_bytes) +
                   " bytes; only the lines before line " + line + " are read";
        case ReadOutcome::read_failed: return name + " cannot be read beyond line " + std::to_string(result.stopped_at_line - 1);
    }
    return {};
}

double decimal_value(std::string_view text) {
    const SignedStart start = signed_start(text);
    const std::string_view number = text.substr(start.digits);
    const DecimalPrefix prefix = scan_decimal(number);
    if (prefix.length == 0) return 0;

    double magnitude = 0;
    const char* first = number.data();
    const std::from_chars_result result =
        std::from_chars(first, first + prefix.length, magnitude, std::chars_format::general);
    // Out of range leaves the magnitude untouched; it becomes what strtod would give.
    if (result.ec == std::errc::result_out_of_range) {
        magnitude = lies_above_range(prefix) ? std::numeric_limits<double>::infinity() : 0.0;
    }
    return start.negative ? -magnitude : magnitude;
}

int32_t integer_value(std::string_view text) {
    constexpr int64_t above_int32 = int64_t{std::numeric_limits<int32_t>::max()} + 1;
    const SignedStart start = signed_start(text);
    // The magnitude stops growing just past the 32-bit range, which is all the clamping below needs.
    int64_t magnitude = 0;
    for (size_t position = start.digits; position < text.size() && is_digit(text[position]); ++position) {
        magnitude = std::min(magnitude * 10 + (text[position] - '0'), above_int32);
    }
    const int64_t value = start.negative ? -magnitude : magnitude;
    return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

size_t decimal_length(std::string_view text) {
    const SignedStart start = signed_start(text);
    const size_t length = scan_decimal(text.substr(start.digits)).length;
    return length == 0 ? 0 : start.digits + length;
}

size_t integer_length(std::string_view text) {
    const SignedStart start = signed_start(text);
    const size_t end = skip_digits(text, start.digits);
    return end == start.digits ? 0 : end;
}

bool is_separator(char c) { return c == ' ' || c == '\t'; }

bool at_line_end(const LineCursor& cursor) {
    return cursor.position >= cursor.line.size() || cursor.line[cursor.position] == line_feed;
}

char current_char(const LineCursor& cursor) { return at_line_end(cursor) ? line_feed : cursor.line[cursor.position]; }

std::string_view collect_field(LineCursor& cursor) {
    const size_t start = cursor.position;
    while (!at_line_end(cursor) && !is_separator(current_char(cursor))) ++cursor.position;
    return cursor.line.substr(start, cursor.position - start);
}

void pass_one_separator(LineCursor& cursor) {
    if (is_separator(current_char(cursor))) ++cursor.position;
}

void skip_spaces(LineCursor& cursor) {
    while (current_char(cursor) == ' ') ++cursor.position;
}

bool is_ignored_line(std::string_view line) {
    return line.size() < shortest_useful_line || line.front() == comment_mark;
}

std::string cut_to(std::string_view text, size_t length) { return std::string(text.substr(0, length)); }
