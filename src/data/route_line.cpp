// Route files: one waypoint name a line, in flying order, with "#" comment lines; everything after
// the name and a space is ignored.
#include "data/route.h"

#include <optional>
#include <string>
#include <string_view>

#include "data/text_lines.h"

namespace {

// The name runs up to the next space or the line end: a tab does not end it.
std::string_view collect_route_name(LineCursor& cursor) {
    const size_t start = cursor.position;
    while (!at_line_end(cursor) && current_char(cursor) != ' ') ++cursor.position;
    return cursor.line.substr(start, cursor.position - start);
}

}  // namespace

std::optional<std::string> route_entry_name(std::string_view line) {
    if (is_ignored_line(line)) return std::nullopt;
    LineCursor cursor{line};
    skip_spaces(cursor);
    const std::string_view name = collect_route_name(cursor);
    if (name.empty()) return std::nullopt;
    return cut_to(name, route_name_length);
}
