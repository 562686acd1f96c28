// Reading the data files: whole lines of any length, and the conversion of the numbers written
// in them. Shared by every reader.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// No line of a data file needs more than a few hundred characters, and no data file more than a
// few megabytes: reading stops at these limits, so that a file without end cannot exhaust memory.
constexpr size_t longest_line_bytes = size_t{1} << 20;     // its line feed not counted
constexpr uint64_t largest_file_bytes = uint64_t{64} << 20;

enum class ReadOutcome {
    read,            // to the end of the file, or as far as the reader wanted
    cannot_open,     // missing, not a regular file (a folder, a pipe, a device), or not readable
    line_too_long,   // a line longer than longest_line_bytes: read up to the line before it
    file_too_large,  // more than largest_file_bytes: read up to the line that passes the limit
    read_failed,     // the system could not read on: read up to the line before
};

struct ReadResult {
    ReadOutcome outcome = ReadOutcome::read;
    int64_t stopped_at_line = 0;  // the line (from 1) that was not read, when the file was cut short
};

// Gets one line of a file: its text with its line feed (a last line may have none). Returns false
// to stop reading.
using LineHandler = std::function<bool(std::string_view line)>;

// Reads the file line by line, keeping one line at a time. A carriage return directly before a
// line feed is dropped, so LF and CR LF files read alike.
ReadResult read_lines(const std::string& path, const LineHandler& take_line);

// What the user is told when a file was cut short, naming it as given; empty when it was not.
std::string read_problem_text(std::string_view file_name, const ReadResult& result);

// The caption of the box that tells of a data file cut short.
constexpr std::string_view data_file_error_caption = "Data file error";

// Leading blanks skipped, then the longest prefix that forms a decimal number (optional sign,
// digits with an optional point and fraction, optional exponent); 0 when there is none.
// Beyond the range of a double the value is an infinity of the sign written.
double decimal_value(std::string_view text);

// Leading blanks skipped, an optional sign, then decimal digits up to the first other character;
// 0 when there are none. A value beyond the 32-bit range gives the nearest limit.
int32_t integer_value(std::string_view text);

// How much of the text decimal_value and integer_value take: the leading blanks, the sign and the
// number; 0 when the text does not begin with a number.
size_t decimal_length(std::string_view text);
size_t integer_length(std::string_view text);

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
