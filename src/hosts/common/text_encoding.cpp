/*
 * Tells whether a text is UTF-8, and turns one that is not into UTF-8. is_utf8 steps through the
 * text by the lengths that utf8_sequence_length finds and stops at the first 0. to_utf8 asks it
 * first, because the choice holds for the whole text: one bad byte sends every byte, even those of
 * well-formed sequences, through the code page table and append_utf8.
 */
#include "hosts/common/text_encoding.h"

#include <cstdint>

namespace {

// Code page 1252 from 0x80 to 0x9F; the rest of the code page is Latin-1. Zero: undefined.
constexpr char32_t code_page_1252_high[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

// Three bytes are enough here, as the table's largest value is 0x2122. The euro sign, 0x20AC,
// becomes E2 82 AC.
void append_utf8(std::string& out, char32_t code_point) {
    if (code_point < 0x80) {
        out += static_cast<char>(code_point);
    } else if (code_point < 0x800) {
        out += static_cast<char>(0xC0 | (code_point >> 6));
        out += static_cast<char>(0x80 | (code_point & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (code_point >> 12));
        out += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code_point & 0x3F));
    }
}

// The length of the UTF-8 sequence that starts at the position, 0 when none does (a stray
// continuation byte, an overlong form, a surrogate, a code point beyond U+10FFFF, a cut sequence).
size_t utf8_sequence_length(std::string_view text, size_t position) {
    const auto byte = [&text](size_t index) { return static_cast<uint8_t>(text[index]); };
    const uint8_t lead = byte(position);
    if (lead < 0x80) return 1;
    size_t length = 0;
    char32_t code_point = 0;
    char32_t smallest = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2, code_point = lead & 0x1F, smallest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, code_point = lead & 0x0F, smallest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, code_point = lead & 0x07, smallest = 0x10000;
    } else {
        return 0;
    }
    // Tested before the loop, which would otherwise read past the end of a cut sequence.
    if (position + length > text.size()) return 0;
    for (size_t i = 1; i < length; ++i) {
        if ((byte(position + i) & 0xC0) != 0x80) return 0;
        code_point = (code_point << 6) | (byte(position + i) & 0x3F);
    }
    // The smallest value for the length rejects overlong forms: C0 80 decodes to 0, below 0x80.
    if (code_point < smallest || code_point > 0x10FFFF || (code_point >= 0xD800 && code_point <= 0xDFFF)) return 0;
    return length;
}

}  // namespace

bool is_utf8(std::string_view text) {
    for (size_t position = 0; position < text.size();) {
        const size_t length = utf8_sequence_length(text, position);
        if (length == 0) return false;
        position += length;
    }
    return true;
}

std::string to_utf8(std::string_view text) {
    if (is_utf8(text)) return std::string(text);
    std::string out;
    out.reserve(text.size() * 2);
    for (const char character : text) {
        const auto byte = static_cast<uint8_t>(character);
        // Zero stands both for a byte outside the table and for an undefined one; either then
        // keeps its own number, so 0x81 becomes U+0081.
        const char32_t mapped = byte >= 0x80 && byte < 0xA0 ? code_page_1252_high[byte - 0x80] : 0;
        append_utf8(out, mapped != 0 ? mapped : char32_t{byte});
    }
    return out;
}
