// Names and texts of the field's files made fit for our own data files: printable ASCII without
// blanks (a blank ends a field), never empty (an empty field would shift the rest of the line) and
// never beginning with "#" (which makes a line a comment), cut to the slot they go in.
#pragma once

#include <cstddef>
#include <set>
#include <string>
#include <string_view>

// Stands for a text the file does not give.
constexpr std::string_view placeholder_text = "-";

// Transliterated, runs of blanks made one "_", a leading "#" made "_", cut to the slot; empty when
// nothing is left.
std::string field_text(std::string_view utf8, size_t slot_length);
// The same, or the placeholder when nothing is left.
std::string field_text_or_placeholder(std::string_view utf8, size_t slot_length);

// The name, or when it is taken the name cut shorter with "_2", "_3" ... after it, that is not.
std::string unique_name(const std::string& name, const std::set<std::string>& taken, size_t slot_length);

// A file name's stem that means the same on every system: letters, digits, "-" and "_" only (any
// other character becomes "_"), at most most_length characters; never a path.
std::string safe_file_stem(std::string_view utf8, size_t most_length);
