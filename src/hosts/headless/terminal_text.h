// Lines on their way to a terminal. Names and paths come from the user's files and command line,
// and a terminal obeys some bytes instead of showing them: an escape sequence in a route name could
// clear the screen or retitle the window. Every line the program writes on standard error goes
// through here, made safe by terminal_safe (text/utf8.h).
#pragma once

#include <string_view>

// One line on standard error, made terminal-safe; the line feed is added.
void print_error_line(std::string_view line);
