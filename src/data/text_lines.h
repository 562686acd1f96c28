// Reading the data files: whole lines of any length, and the conversion of the numbers written
// in them. Shared by every reader.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Reads the file as lines, each keeping its line feed (a last line may have none). A carriage
// return directly before a line feed is dropped, so LF and CR LF files read alike.
// False when the file cannot be opened.
bool read_text_lines(const std::string& path, std::vector<std::string>& lines);

// Leading blanks skipped, then the longest prefix that forms a decimal number (optional sign,
// digits with an optional point and fraction, optional exponent); 0 when there is none.
// Beyond the range of a double the value is an infinity of the sign written.
double decimal_value(std::string_view text);

// Leading blanks skipped, an optional sign, then decimal digits up to the first other character;
// 0 when there are none. A value beyond the 32-bit range gives the nearest limit.
int32_t integer_value(std::string_view text);

// A running position in one line. The line ends at its line feed or at the end of the text;
// nothing here reads past that end.
struct LineCursor {
    std::string_view line;
    size_t position = 0;
};

bool is_separator(char c);                 // a space or a tab
bool at_line_end(const LineCursor& cursor);
char current_char(const LineCursor& cursor);  // '\n' at the line end
// The characters from the position up to the next separator or the line end; the position moves
// to that separator or end.
std::string_view collect_field(LineCursor& cursor);
// Moves past one separator character, if the position is at one.
void pass_one_separator(LineCursor& cursor);
void skip_spaces(LineCursor& cursor);

// A line too short to hold anything (fewer than 4 characters with its line feed), or a comment.
bool is_ignored_line(std::string_view line);

// The text cut to a slot of that many characters.
std::string cut_to(std::string_view text, size_t length);
