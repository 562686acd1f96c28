// Reading the field's files in either of the encodings they come in, and making printable ASCII of
// their names and texts. Our own tables, not the C library's iconv: the Linux and Windows programs
// must write the same bytes, and the Windows program has no iconv.
#include "convert/source_text.h"

#include "text/utf8.h"

#include <array>
#include <cstdio>
#include <optional>

namespace {

constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";
constexpr char dos_end_of_file = '\x1A';  // old files end with it; it is never part of the text

// Letters U+00C0 to U+00FF and U+0100 to U+017F without their accents, one letter each; '*' marks
// the few that become two letters (see two_letter_forms).
constexpr std::string_view latin_1_letters = "AAAAAA*CEEEEIIIIDNOOOOOxOUUUUY**aaaaaa*ceeeeiiiidnooooo/ouuuuy*y";
constexpr std::string_view latin_extended_a_letters =
    "AaAaAaCcCcCcCcDdDdEeEeEeEeEeGgGgGgGgHhHhIiIiIiIiIi**JjKkkLlLlLlLlLlNnNnNn*NnOoOoOo**RrRrRrSsSsSsSsTtTtTtUuUuUuUuUuUuWwYyYZzZzZzs";

static_assert(latin_1_letters.size() == 0x40 && latin_extended_a_letters.size() == 0x80);

struct TwoLetterForm {
    char32_t code_point;
    std::string_view ascii;
};
constexpr TwoLetterForm two_letter_forms[] = {
    {0x00C6, "AE"}, {0x00DE, "TH"}, {0x00DF, "ss"}, {0x00E6, "ae"}, {0x00FE, "th"},
    {0x0132, "IJ"}, {0x0133, "ij"}, {0x0149, "n"},  {0x0152, "OE"}, {0x0153, "oe"},
};

// Signs, spaces and punctuation that have a plain form.
constexpr TwoLetterForm other_forms[] = {
    {0x00A0, " "},   {0x00A1, "!"},   {0x00A2, "c"},   {0x00A6, "|"},   {0x00A8, "\""},  {0x00AA, "a"},
    {0x00AB, "\""},  {0x00AD, ""},    {0x00AF, "-"},   {0x00B2, "2"},   {0x00B3, "3"},   {0x00B4, "'"},
    {0x00B5, "u"},   {0x00B7, "."},   {0x00B8, ","},   {0x00B9, "1"},   {0x00BA, "o"},   {0x00BB, "\""},
    {0x00BC, "1/4"}, {0x00BD, "1/2"}, {0x00BE, "3/4"}, {0x0192, "f"},   {0x0218, "S"},   {0x0219, "s"},
    {0x021A, "T"},   {0x021B, "t"},   {0x02C6, "^"},   {0x02DC, "~"},   {0x2010, "-"},   {0x2011, "-"},
    {0x2012, "-"},   {0x2013, "-"},   {0x2014, "-"},   {0x2015, "-"},   {0x2018, "'"},   {0x2019, "'"},
    {0x201A, ","},   {0x201B, "'"},   {0x201C, "\""},  {0x201D, "\""},  {0x201E, "\""},  {0x201F, "\""},
    {0x2020, "+"},   {0x2021, "+"},   {0x2022, "*"},   {0x2026, "..."}, {0x2030, "%"},   {0x2032, "'"},
    {0x2033, "\""},  {0x2039, "<"},   {0x203A, ">"},   {0x20AC, "EUR"}, {0x2122, "TM"},
};

// The format characters that hide text or change the order in which it is shown: a name keeps
// nothing of them.
bool is_invisible_format_character(char32_t c) {
    return (c >= 0x200B && c <= 0x200F) || (c >= 0x202A && c <= 0x202E) || (c >= 0x2060 && c <= 0x2069) || c == 0xFEFF;
}

bool is_blank_code_point(char32_t c) {
    return c == '\t' || c == 0x2028 || c == 0x2029 || (c >= 0x2000 && c <= 0x200A) || c == 0x202F ||
           c == 0x205F || c == 0x3000;
}

std::string ascii_form(char32_t c) {
    if (c >= 0x20 && c < 0x7F) return std::string(1, static_cast<char>(c));
    if (is_blank_code_point(c)) return " ";
    if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0) || is_invisible_format_character(c)) return "";
    for (const TwoLetterForm& form : two_letter_forms) {
        if (form.code_point == c) return std::string(form.ascii);
    }
    if (c >= 0xC0 && c < 0x100) return std::string(1, latin_1_letters[c - 0xC0]);
    if (c >= 0x100 && c < 0x180) return std::string(1, latin_extended_a_letters[c - 0x100]);
    for (const TwoLetterForm& form : other_forms) {
        if (form.code_point == c) return std::string(form.ascii);
    }
    return "?";
}

// A line as read, its line feed gone, made the line of the text: without the DOS end-of-file
// mark, a carriage return left at the end of a last line, or the first line's byte-order mark,
// which the result tells.
bool clean_line(std::string& line, bool first) {
    std::erase(line, dos_end_of_file);
    if (!line.empty() && line.back() == '\r') line.pop_back();  // a last line without its line feed
    if (!first || !line.starts_with(byte_order_mark)) return false;
    line.erase(0, byte_order_mark.size());
    return true;
}

ReadResult read_raw_lines(const std::string& path, const std::function<void(std::string& line, bool first)>& take) {
    bool first = true;
    std::string line;
    return read_lines(path, [&](std::string_view read) {
        if (!read.empty() && read.back() == '\n') read.remove_suffix(1);
        line.assign(read);
        take(line, first);
        first = false;
        return true;
    });
}

}  // namespace

SourceText read_source_text(const std::string& path) {
    std::vector<std::string> lines;
    const ReadResult read = read_raw_lines(path, [&lines](std::string& line, bool) { lines.push_back(line); });
    SourceText text = decoded_source_text(std::move(lines));
    text.read = read;
    return text;
}

SourceText decoded_source_text(std::vector<std::string> lines) {
    SourceText text;
    text.lines = std::move(lines);
    bool has_mark = false;
    for (size_t i = 0; i < text.lines.size(); ++i) has_mark = clean_line(text.lines[i], i == 0) || has_mark;
    bool all_utf8 = true;
    for (const std::string& line : text.lines) {
        if (!is_utf8(line)) {
            all_utf8 = false;
            break;
        }
    }
    text.windows_1252 = !has_mark && !all_utf8;
    for (std::string& line : text.lines) line = utf8_from_bytes(line, text.windows_1252);
    return text;
}

SourceEncoding scan_source_text(const std::string& path, const std::function<void(std::string_view line)>& look) {
    bool has_mark = false;
    bool all_utf8 = true;
    SourceEncoding encoding;
    encoding.read = read_raw_lines(path, [&](std::string& line, bool first) {
        has_mark = clean_line(line, first) || has_mark;
        all_utf8 = all_utf8 && is_utf8(line);
        look(line);
    });
    encoding.windows_1252 = !has_mark && !all_utf8;
    return encoding;
}

ReadResult read_source_lines(const std::string& path, bool windows_1252,
                             const std::function<void(std::string_view line)>& take_line) {
    return read_raw_lines(path, [&](std::string& line, bool first) {
        clean_line(line, first);
        take_line(utf8_from_bytes(line, windows_1252));
    });
}

std::string printable_ascii(std::string_view utf8) {
    std::string out;
    size_t position = 0;
    while (position < utf8.size()) {
        const std::optional<char32_t> c = next_utf8(utf8, position);
        if (!c) {
            out += '?';  // not UTF-8: never from read_source_text, which makes all text UTF-8
            ++position;
            continue;
        }
        out += ascii_form(*c);
    }
    return out;
}

std::string_view trimmed(std::string_view text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::string upper_case(std::string_view text) {
    std::string upper(text);
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return upper;
}

bool starts_with_ignoring_case(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && upper_case(text.substr(0, prefix.size())) == upper_case(prefix);
}
