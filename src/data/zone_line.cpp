// zones.txt: one zone a line, "NAME TEXT2 TEXT3 TEXT4 CLASS LOWER UPPER LAT LON LAT LON ...".
// The four texts and the limits are ended by one separator each, the class is one character
// followed by one more that is passed over, and the coordinate pairs may stand apart by any
// number of separators.
#include "data/zones.h"

#include <optional>
#include <string>

#include "data/text_lines.h"

namespace {

// Moves one character on, unless the line has ended.
void step_within_line(LineCursor& cursor) {
    if (!at_line_end(cursor)) ++cursor.position;
}

std::string text_field(LineCursor& cursor, size_t slot_length) {
    std::string text = cut_to(collect_field(cursor), slot_length);
    pass_one_separator(cursor);
    return text;
}

ZoneClass class_of_letter(char letter) {
    const size_t index = zone_class_letters.find(letter);
    return index == std::string_view::npos ? 0 : static_cast<ZoneClass>(index);
}

void read_vertices(LineCursor& cursor, Zone& zone) {
    while (!at_line_end(cursor) && zone.vertex_count < max_zone_vertices) {
        ++cursor.position;
        const std::string_view latitude = collect_field(cursor);
        if (latitude.empty()) continue;  // one more separator between pairs
        if (at_line_end(cursor)) return;  // a latitude without its longitude is dropped
        pass_one_separator(cursor);
        const std::string_view longitude = collect_field(cursor);
        zone.vertex_lat[zone.vertex_count] = static_cast<float>(decimal_value(latitude));
        zone.vertex_lon[zone.vertex_count] = static_cast<float>(decimal_value(longitude));
        ++zone.vertex_count;
    }
}

}  // namespace

std::optional<Zone> parse_zone_line(std::string_view line) {
    if (is_ignored_line(line)) return std::nullopt;
    LineCursor cursor{line};
    // The name starts in the first column: a line that begins with a blank has none.
    const std::string_view name = collect_field(cursor);
    if (name.empty()) return std::nullopt;

    Zone zone;
    zone.name = cut_to(name, zone_name_length);
    pass_one_separator(cursor);
    zone.text_2 = text_field(cursor, zone_text_2_length);
    zone.text_3 = text_field(cursor, zone_text_3_length);
    zone.text_4 = text_field(cursor, zone_text_4_length);

    zone.zone_class = class_of_letter(current_char(cursor));
    step_within_line(cursor);
    step_within_line(cursor);  // the character after the class, normally a separator

    zone.lower_limit_ft = integer_value(collect_field(cursor));
    pass_one_separator(cursor);
    zone.upper_limit_ft = integer_value(collect_field(cursor));

    read_vertices(cursor, zone);
    return zone;
}
