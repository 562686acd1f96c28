// What the converter tells the user about the lines of a file, one finding a line in the form
// compilers use, so that an editor can jump to the line: FILE:LINE: warning: TEXT.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

enum class Severity {
    warning,  // the data does not say what it seems to, or something was left out
    note,     // only worth knowing: a change made as the formats demand
};

struct Finding {
    int64_t line = 1;  // from 1; a finding about the whole file names line 1
    Severity severity = Severity::warning;
    std::string text;
};

using Findings = std::vector<Finding>;

void add_warning(Findings& findings, int64_t line, std::string text);
void add_note(Findings& findings, int64_t line, std::string text);
size_t count_of(const Findings& findings, Severity severity);

// "FILE:LINE: warning: TEXT" with a line feed.
std::string finding_text(std::string_view file, const Finding& finding);

// A number with a fixed count of decimals, the same digits on every system.
std::string fixed_decimals(double value, int decimals);

// "1 waypoint", "2 waypoints".
std::string plural(size_t count, const std::string& one, const std::string& many);

// A text in double quotes for a message, control characters shown as escapes.
std::string in_quotes(std::string_view utf8);

// A file in a folder as the user wrote the folder, the same on every system: "NAME" in the
// current folder, else "FOLDER/NAME".
std::string path_in_folder(std::string_view folder, std::string_view name);
