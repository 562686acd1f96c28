// Making names valid for our formats, and safe as file names.
#include "convert/names.h"

#include <algorithm>

#include "convert/source_text.h"

namespace {

constexpr char blank_stand_in = '_';
constexpr char comment_mark = '#';

}  // namespace

std::string field_text(std::string_view utf8, size_t slot_length) {
    // Runs of blanks become one, the text is cut to its slot, and only then do the blanks that are
    // left inside it become "_": a name is never cut to end in one.
    const std::string ascii = printable_ascii(utf8);
    std::string text;
    for (char c : trimmed(ascii)) {
        if (c != ' ' || (!text.empty() && text.back() != ' ')) text += c;
    }
    text = std::string(trimmed(std::string_view(text).substr(0, slot_length)));
    std::replace(text.begin(), text.end(), ' ', blank_stand_in);
    if (!text.empty() && text.front() == comment_mark) text.front() = blank_stand_in;
    return text;
}

std::string field_text_or_placeholder(std::string_view utf8, size_t slot_length) {
    std::string text = field_text(utf8, slot_length);
    return text.empty() ? std::string(placeholder_text) : text;
}

std::string unique_name(const std::string& name, const std::set<std::string>& taken, size_t slot_length) {
    if (!taken.contains(name)) return name;
    for (size_t number = 2;; ++number) {
        const std::string suffix = "_" + std::to_string(number);
        const std::string candidate = name.substr(0, slot_length - suffix.size()) + suffix;
        if (!taken.contains(candidate)) return candidate;
    }
}

std::string safe_file_stem(std::string_view utf8, size_t most_length) {
    std::string stem;
    for (char c : printable_ascii(utf8)) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
        stem += plain ? c : blank_stand_in;
    }
    return stem.substr(0, most_length);
}
