// Reading waypoints.txt into the waypoint table, one line at a time by the line grammar.
#include "data/waypoints.h"

#include <optional>
#include <string_view>

#include "data/text_lines.h"
#include "platform/platform.h"

bool load_waypoints() {
    waypoint_table.count = 0;
    const ReadResult result = read_lines(waypoint_file_name, [](std::string_view line) {
        if (std::optional<Waypoint> waypoint = parse_waypoint_line(line)) {
            waypoint_table.entries[waypoint_table.count] = std::move(*waypoint);
            ++waypoint_table.count;
        }
        return waypoint_table.count < max_waypoints;  // a full table takes no further lines
    });
    if (result.outcome == ReadOutcome::cannot_open) return false;
    if (result.outcome != ReadOutcome::read) {
        platform::show_message_box(read_problem_text(waypoint_file_name, result), data_file_error_caption);
    }
    return true;
}
