/*
 * Prints a line on standard error once terminal_safe has rewritten it.
 */
#include "hosts/headless/terminal_text.h"

#include <cstdio>
#include <string>

#include "text/utf8.h"

void print_error_line(std::string_view line) {
    const std::string safe = terminal_safe(line);
    std::fprintf(stderr, "%s\n", safe.c_str());
}
