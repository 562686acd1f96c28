// The texts of the user's files: UTF-8, or the Windows code page 1252 that such files are often
// written in, turned into UTF-8 as a toolkit shows it; and their form that is safe on a terminal.
// Our own tables rather than the C library's iconv, which the Windows build has not, so that both
// systems read and show the same bytes alike.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// The code point of the well-formed UTF-8 sequence at the position, which then moves past it;
// nothing, and no move, where the bytes there form none (overlong forms, surrogates and code points
// beyond U+10FFFF are not well formed).
std::optional<char32_t> next_utf8(std::string_view text, size_t& position);
bool is_utf8(std::string_view text);
void append_utf8(std::string& out, char32_t code_point);

// The character of a byte in code page 1252; the five bytes it leaves undefined keep their
// Latin-1 meaning, a control character.
char32_t code_page_1252_character(unsigned char byte);

// The bytes as UTF-8: well-formed UTF-8 kept as it is (unless the text is known to be in code page
// 1252), every other byte taken as its character of code page 1252.
std::string utf8_from_bytes(std::string_view bytes, bool code_page_1252);
// A text that is UTF-8 as it is; any other read whole in code page 1252.
std::string to_utf8(std::string_view text);

// The text as a terminal shows it safely: printable ASCII and the other characters of well-formed
// UTF-8 stay as they are (a name such as ÖREBRO stays readable); every other byte is written as
// \xHH: the C0 and C1 controls, DEL, the invisible characters that reorder or hide text (the
// right-to-left override, zero-width spaces), and bytes that form no UTF-8 character.
std::string terminal_safe(std::string_view text);
