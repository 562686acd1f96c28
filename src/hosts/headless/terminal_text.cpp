#include "hosts/headless/terminal_text.h"

#include <cstdio>

namespace {

bool is_printable_ascii(unsigned char byte) { return byte >= 0x20 && byte <= 0x7E; }

// The length of the well-formed UTF-8 character at the position, 0 when there is none there or
// when it is a C1 control (U+0080 to U+009F). The ranges of the second byte are those that keep
// out overlong forms, surrogates and code points beyond U+10FFFF.
size_t utf8_character_length(std::string_view text, size_t position) {
    const auto lead = static_cast<unsigned char>(text[position]);
    size_t length = 0;
    unsigned char second_low = 0x80;
    unsigned char second_high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        if (lead == 0xC2) second_low = 0xA0;  // below are the C1 controls
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) second_low = 0xA0;
        if (lead == 0xED) second_high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) second_low = 0x90;
        if (lead == 0xF4) second_high = 0x8F;
    }
    if (length == 0 || text.size() - position < length) return 0;
    const auto second = static_cast<unsigned char>(text[position + 1]);
    if (second < second_low || second > second_high) return 0;
    for (size_t i = 2; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[position + i]);
        if (next < 0x80 || next > 0xBF) return 0;
    }
    return length;
}

}  // namespace

std::string terminal_safe(std::string_view text) {
    std::string safe;
    safe.reserve(text.size());
    for (size_t position = 0; position < text.size();) {
        const auto byte = static_cast<unsigned char>(text[position]);
        if (is_printable_ascii(byte)) {
            safe += text[position++];
            continue;
        }
        if (const size_t length = utf8_character_length(text, position)) {
            safe.append(text.substr(position, length));
            position += length;
            continue;
        }
        char escaped[5];
        std::snprintf(escaped, sizeof escaped, "\\x%02X", unsigned(byte));
        safe += escaped;
        ++position;
    }
    return safe;
}

void print_error_line(std::string_view line) {
    const std::string safe = terminal_safe(line);
    std::fprintf(stderr, "%s\n", safe.c_str());
}
