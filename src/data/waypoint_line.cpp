// waypoints.txt: one waypoint a line, "NAME LATITUDE LONGITUDE KIND", fields ended by one space or
// tab each, so a doubled separator makes an empty field and shifts the rest.
#include "data/waypoints.h"

#include <optional>
#include <string_view>

#include "data/text_lines.h"

namespace {

constexpr char obstacle_letter = 'O';

int32_t kind_of_letter(char letter) {
    switch (letter) {
        case 'A': return kind_a;
        case 'E': return kind_e;
        case 'N': return kind_n;
        case obstacle_letter: return kind_obstacle;
        case 'R': return kind_r;
        case 'U': return kind_u;
        case 'V': return kind_v;
        default: return kind_none;
    }
}

float decimal_field(LineCursor& cursor) { return static_cast<float>(decimal_value(collect_field(cursor))); }

// The rest of the line after the position, without its line feed.
std::string_view rest_of_line(const LineCursor& cursor) {
    LineCursor end = cursor;
    while (!at_line_end(end)) ++end.position;
    return cursor.line.substr(cursor.position, end.position - cursor.position);
}

}  // namespace

std::optional<Waypoint> parse_waypoint_line(std::string_view line) {
    if (is_ignored_line(line)) return std::nullopt;
    LineCursor cursor{line};
    skip_spaces(cursor);
    const std::string_view name = collect_field(cursor);
    if (name.empty()) return std::nullopt;

    Waypoint waypoint;
    waypoint.name = cut_to(name, waypoint_name_length);
    pass_one_separator(cursor);
    waypoint.latitude = decimal_field(cursor);
    pass_one_separator(cursor);
    waypoint.longitude = decimal_field(cursor);
    pass_one_separator(cursor);

    waypoint.kind = kind_of_letter(current_char(cursor));
    if (waypoint.kind == kind_obstacle) {
        ++cursor.position;  // the obstacle's altitude follows its letter directly or after blanks
        waypoint.altitude_ft = static_cast<float>(decimal_value(rest_of_line(cursor)));
    }
    return waypoint;
}
