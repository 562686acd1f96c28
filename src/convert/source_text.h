// The text of the field's files as the converter reads it: UTF-8 with or without a byte-order mark,
// or Windows-1252 (of which Latin-1 is a part), all turned into UTF-8; and the printable ASCII that
// our own data files hold, made from it by transliteration.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "data/text_lines.h"

struct SourceText {
    std::vector<std::string> lines;  // UTF-8, without their line ends; line n is lines[n - 1]
    bool windows_1252 = false;       // the file was not UTF-8 and was read as Windows-1252
    ReadResult read;                 // how far the file could be read
};

// Reads a CUP or OpenAir file whole. A file is UTF-8 when it begins with a byte-order mark or all of
// it is valid UTF-8; any other file is Windows-1252.
SourceText read_source_text(const std::string& path);
// The same for the lines of a file as they were read, without their line feeds.
SourceText decoded_source_text(std::vector<std::string> lines);

// A file read line by line rather than whole, for the files too large to hold: a first pass tells
// how it is encoded (the same rule), and shows each line, not yet decoded, to the function given.
struct SourceEncoding {
    bool windows_1252 = false;
    ReadResult read;
};
SourceEncoding scan_source_text(const std::string& path, const std::function<void(std::string_view line)>& look);
// Then each pass hands over every line decoded into UTF-8, exactly as read_source_text gives them.
ReadResult read_source_lines(const std::string& path, bool windows_1252,
                             const std::function<void(std::string_view line)>& take_line);

// Printable ASCII (0x20 to 0x7E) for UTF-8 text: letters with accents lose them (Ä to A, ø to o),
// ß becomes ss, typographic quotes and dashes their plain forms, every blank a space, control
// characters are dropped and anything else becomes '?'.
std::string printable_ascii(std::string_view utf8);

// The text without the blanks (spaces and tabs) at either end.
std::string_view trimmed(std::string_view text);
// ASCII letters in upper case; every other byte as it is.
std::string upper_case(std::string_view text);
bool starts_with_ignoring_case(std::string_view text, std::string_view prefix);
