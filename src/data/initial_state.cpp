// simul.txt: six pairs of a label line and a value line; only the line number says what a value is.
#include "data/initial_state.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "data/text_lines.h"
#include "platform/platform.h"
#include "sim/aircraft.h"

namespace {

// The text a value is converted from. A file that ends early leaves the last line it gave in
// place for every later value; an empty file gives no text at all, so every value is 0.
std::string_view value_text(const std::vector<std::string>& lines, size_t line_number) {
    if (lines.empty()) return {};
    return lines[std::min(line_number, lines.size()) - 1];
}

float decimal_on_line(const std::vector<std::string>& lines, size_t line_number) {
    return static_cast<float>(decimal_value(value_text(lines, line_number)));
}

}  // namespace

void load_initial_state() {
    std::vector<std::string> lines;
    const ReadResult result = read_lines(initial_state_file_name, [&lines](std::string_view line) {
        lines.emplace_back(line);
        return lines.size() < clock_line;  // lines after the clock are never read
    });
    if (result.outcome == ReadOutcome::cannot_open) return;
    if (result.outcome != ReadOutcome::read) {
        platform::show_message_box(read_problem_text(initial_state_file_name, result), data_file_error_caption);
    }

    aircraft.latitude = decimal_on_line(lines, latitude_line);
    aircraft.longitude = decimal_on_line(lines, longitude_line);
    aircraft.altitude_ft = decimal_on_line(lines, altitude_line);
    aircraft.track_rad = static_cast<float>(decimal_value(value_text(lines, track_line)) * pi_approx / 180);
    aircraft.ground_speed_kt = decimal_on_line(lines, ground_speed_line);
    aircraft.clock_s = integer_value(value_text(lines, clock_line));
}
