// Reading zones.txt into the zone table, one line at a time by the line grammar.
#include "data/zones.h"

#include <optional>

#include "data/text_lines.h"
#include "platform/platform.h"

void load_zones() {
    zone_table.count = 0;
    const ReadResult result = read_lines(zone_file_name, [](std::string_view line) {
        if (std::optional<Zone> zone = parse_zone_line(line)) {
            zone_table.zones[zone_table.count] = std::move(*zone);
            ++zone_table.count;
        }
        return zone_table.count < max_zones;  // a full table takes no further lines
    });
    if (result.outcome != ReadOutcome::read && result.outcome != ReadOutcome::cannot_open) {
        platform::show_message_box(read_problem_text(zone_file_name, result), data_file_error_caption);
    }
}
