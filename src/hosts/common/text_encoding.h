// Texts from the user's files as a toolkit shows them. A route entry's name is whatever bytes its
// file holds, and such files are often written on Windows: a text that is not UTF-8 is read in
// the Windows code page 1252, as the Windows program shows it.
#pragma once

#include <string>
#include <string_view>

bool is_utf8(std::string_view text);

// The text itself when it is UTF-8; otherwise each byte as its character of code page 1252, and
// the five bytes that code page leaves undefined as the Latin-1 characters of the same number.
std::string to_utf8(std::string_view text);
