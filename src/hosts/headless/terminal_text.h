// Text on its way to a terminal. Names and paths come from the user's files and command line, and
// a terminal obeys some bytes instead of showing them: an escape sequence in a route name could
// clear the screen or retitle the window. Every line the program writes on standard error goes
// through here.
#pragma once

#include <string>
#include <string_view>

// The text as a terminal shows it safely: printable ASCII and the characters of well-formed UTF-8
// from U+00A0 up stay as they are (a name such as ÖREBRO stays readable); every other byte is
// written as \xHH: the C0 controls, DEL, the C1 controls (as single bytes or in UTF-8), and bytes
// that form no UTF-8 character (a Latin-1 letter, an overlong form, a surrogate, a cut sequence).
std::string terminal_safe(std::string_view text);

// One line on standard error, made terminal-safe; the line feed is added.
void print_error_line(std::string_view line);
