// Numbers written as text the same way on every system: std::to_chars gives the correctly rounded
// digits that glibc's printf gives, where the C libraries of Windows may round otherwise.
#pragma once

#include <string>

namespace positions {

// As printf's %.Nf: the value rounded to that many decimals (a negative value that rounds to
// zero keeps its sign, -0.0).
void append_fixed(std::string& text, double value, int decimals);

// As printf's %.Ng: that many significant digits, without trailing zeros.
void append_significant(std::string& text, double value, int digits);

// A whole number of at least that many digits, zeros in front, a minus sign before them.
void append_integer(std::string& text, long long value, int digits = 1);

}  // namespace positions
