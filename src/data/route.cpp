// Route files: one waypoint name a line, in flying order, with "#" comment lines. The names are
// resolved against the waypoint table and the legs measured on the flat-earth approximation.
#include "data/route.h"

#include <cmath>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/text_lines.h"
#include "data/waypoints.h"
#include "platform/platform.h"
#include "sim/aircraft.h"
#include "sim/trig.h"

namespace {

constexpr std::string_view error_caption = "Route error";
constexpr std::string_view no_entries_text = "No route entries";

constexpr double nm_per_degree = 60;  // one degree of latitude

// The first waypoint of the table with exactly this name.
std::optional<int32_t> find_waypoint(const std::string& name) {
    for (int32_t i = 0; i < waypoint_table.count && i < max_waypoints; ++i) {
        if (waypoint_table.entries[i].name == name) return i;
    }
    return std::nullopt;
}

float leg_length_nm(const Waypoint& from, const Waypoint& to) {
    const float k = static_cast<float>(trig::cos(from.latitude * pi_approx / 180));
    const double north = double{to.latitude} - double{from.latitude};
    const double east = double{to.longitude} - double{from.longitude};
    const double d = std::sqrt(north * north + east * east * k * k);
    return static_cast<float>(d * nm_per_degree);
}

void measure_legs() {
    // The leg into entry 1 starts wherever the aircraft is, so it is not measured here.
    for (int32_t j = 2; j < route.count; ++j) {
        const Waypoint& from = waypoint_table.entries[route.waypoint_index[j - 1]];
        const Waypoint& to = waypoint_table.entries[route.waypoint_index[j]];
        route.leg_length_nm[j] = leg_length_nm(from, to);
    }
}

}  // namespace

bool load_route(const std::string& path) {
    std::vector<std::string> names;
    const ReadResult result = read_lines(path, [&names](std::string_view line) {
        if (std::optional<std::string> name = route_entry_name(line)) names.push_back(std::move(*name));
        return names.size() <= size_t{max_route_entries};  // one entry too many is enough to refuse it
    });
    if (result.outcome == ReadOutcome::cannot_open) return false;
    if (result.outcome != ReadOutcome::read) {
        // A route read only in part is not the route the user chose.
        platform::show_message_box(read_problem_text(std::filesystem::path(path).filename().string(), result),
                                   error_caption);
        return false;
    }
    if (names.size() > size_t{max_route_entries}) {
        platform::show_message_box("The route has more than " + std::to_string(max_route_entries) + " entries",
                                   error_caption);
        return false;
    }
    if (names.empty()) {
        platform::show_message_box(no_entries_text, error_caption);
        return false;
    }

    route.count = static_cast<int32_t>(names.size());
    for (int32_t i = 0; i < route.count; ++i) {
        route.entry_name[i] = names[i];
        const std::optional<int32_t> index = find_waypoint(names[i]);
        if (!index) {
            platform::show_message_box(names[i], error_caption);
            return false;
        }
        route.waypoint_index[i] = *index;
    }

    measure_legs();
    route.active_entry = 1;
    route.loaded = true;
    return true;
}
