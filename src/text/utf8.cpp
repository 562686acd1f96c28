/*
 * Decodes and encodes UTF-8 one character at a time and builds the conversions of whole texts on
 * that. next_utf8 is the one decoder: is_utf8, utf8_from_bytes and terminal_safe step through a
 * text with it, and since it leaves the position alone on failure, each of them decides what
 * becomes of the bad byte. to_utf8 goes over a text first to judge it, then to convert it. Nothing
 * is kept between calls.
 */
#include "text/utf8.h"

#include <array>
#include <cstdio>

namespace {

// Code page 1252 where it differs from Latin-1: the characters of bytes 0x80 to 0x9F.
constexpr std::array<char32_t, 32> code_page_1252_high = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

bool is_continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// Characters a terminal does not show as themselves: the controls, and the format characters that
// hide text or change the order in which it is shown.
bool is_unsafe_on_a_terminal(char32_t c) {
    return c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0) || (c >= 0x200B && c <= 0x200F) ||
           (c >= 0x202A && c <= 0x202E) || (c >= 0x2060 && c <= 0x2069) || c == 0xFEFF;
}

void append_escaped_byte(std::string& out, unsigned char byte) {
    // Room for the backslash, the x, two hex digits and the closing null.
    char escape[5];
    std::snprintf(escape, sizeof escape, "\\x%02X", static_cast<unsigned>(byte));
    out += escape;
}

}  // namespace

// The position must be below the text's size, since the lead byte is read unchecked; the loops
// here test that before each call.
std::optional<char32_t> next_utf8(std::string_view text, size_t& position) {
    const auto byte = [&text](size_t at) { return static_cast<unsigned char>(text[at]); };
    const unsigned char lead = byte(position);
    size_t length;
    char32_t value;
    char32_t smallest;
    if (lead < 0x80) {
        ++position;
        return lead;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, value = lead & 0x1Fu, smallest = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, value = lead & 0x0Fu, smallest = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, value = lead & 0x07u, smallest = 0x10000;
    } else {
        // A stray continuation byte, 0xC0 and 0xC1 (which could only start overlong forms) and
        // 0xF5 upwards (beyond U+10FFFF) start no character.
        return std::nullopt;
    }
    if (text.size() - position < length) return std::nullopt;
    for (size_t i = 1; i < length; ++i) {
        if (!is_continuation(byte(position + i))) return std::nullopt;
        // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC, the euro
        // sign.
        value = (value << 6) | (byte(position + i) & 0x3Fu);
    }
    // The lead byte alone does not rule these out: E0 80 80 gives 0, below 0x800; ED A0 80 gives
    // the surrogate 0xD800; F4 90 80 80 gives 0x110000.
    if (value < smallest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return std::nullopt;
    position += length;
    return value;
}

bool is_utf8(std::string_view text) {
    size_t position = 0;
    while (position < text.size()) {
        if (!next_utf8(text, position)) return false;
    }
    return true;
}

// The code point is not checked here, so the caller must pass one that is no surrogate and at most
// 0x10FFFF.
void append_utf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

char32_t code_page_1252_character(unsigned char byte) {
    if (byte >= 0x80 && byte < 0xA0) return code_page_1252_high[byte - 0x80];
    return byte;
}

std::string utf8_from_bytes(std::string_view bytes, bool code_page_1252) {
    std::string out;
    // Only a first guess at the size: a single byte of code page 1252 can become two or three
    // bytes.
    out.reserve(bytes.size());
    size_t position = 0;
    while (position < bytes.size()) {
        const unsigned char byte = static_cast<unsigned char>(bytes[position]);
        if (byte < 0x80) {
            out += static_cast<char>(byte);
            ++position;
            continue;
        }
        if (!code_page_1252) {
            if (const std::optional<char32_t> c = next_utf8(bytes, position)) {
                append_utf8(out, *c);
                continue;
            }
        }
        // Reached with the position still on this byte, so one byte is consumed and decoding
        // resumes at the next: E9 20 becomes C3 A9 20.
        append_utf8(out, code_page_1252_character(byte));
        ++position;
    }
    return out;
}

// One malformed byte switches the whole text, so C3 A9 beside a lone FF is read as two characters,
// not as one.
std::string to_utf8(std::string_view text) { return utf8_from_bytes(text, !is_utf8(text)); }

std::string terminal_safe(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    size_t position = 0;
    while (position < text.size()) {
        const size_t start = position;
        const std::optional<char32_t> c = next_utf8(text, position);
        if (!c) {
            append_escaped_byte(out, static_cast<unsigned char>(text[position]));
            ++position;
        } else if (is_unsafe_on_a_terminal(*c)) {
            // The character's bytes are escaped one by one: U+202E comes out as \xE2\x80\xAE.
            for (size_t i = start; i < position; ++i) append_escaped_byte(out, static_cast<unsigned char>(text[i]));
        } else {
            out.append(text.substr(start, position - start));
        }
    }
    return out;
}
