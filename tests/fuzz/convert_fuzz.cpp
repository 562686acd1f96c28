// Feeds arbitrary bytes to the converter's readers as a CUP file and as an OpenAir file, and what
// they read through to the lines of our own files and back through the simulator's readers, which
// must take each line as one waypoint or zone. Built with clang's libFuzzer (-DSIMPC_FUZZ=ON).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "convert/cup.h"
#include "convert/data_file_lines.h"
#include "convert/mappings.h"
#include "convert/names.h"
#include "convert/openair.h"
#include "convert/outline_reduction.h"
#include "convert/source_text.h"
#include "data/waypoints.h"
#include "data/zones.h"

namespace {

// Longer outlines are reduced alike, only more slowly than fuzzing wants.
constexpr size_t most_fuzzed_outline = 2000;

void require(bool holds) {
    if (!holds) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> lines;
    for (size_t start = 0; start <= bytes.size();) {
        const size_t feed = std::min(bytes.find('\n', start), bytes.size());
        lines.emplace_back(bytes.substr(start, feed - start));
        start = feed + 1;
    }
    const SourceText text = decoded_source_text(std::move(lines));

    for (const CupWaypoint& waypoint : parse_cup(text.lines).waypoints) {
        const std::string name = field_text_or_placeholder(waypoint.name, waypoint_name_length);
        const std::string line = waypoint_file_line(name, waypoint.position, kind_letter_for_style(waypoint.style), waypoint.elevation_ft);
        const std::optional<Waypoint> read = parse_waypoint_line(line);
        require(read && read->name == name);
    }
    for (const Airspace& airspace : parse_openair(text.lines).airspaces) {
        if (airspace.outline.size() > most_fuzzed_outline) continue;
        ZoneFields zone;
        zone.name = field_text_or_placeholder(airspace.name, zone_name_length);
        zone.type = field_text_or_placeholder(airspace.type_text, zone_text_2_length);
        zone.frequency = field_text_or_placeholder(airspace.frequency, zone_text_3_length);
        zone.station = field_text_or_placeholder(airspace.station, zone_text_4_length);
        zone.class_letter = zone_class_letter(airspace.class_text, airspace.type_text);
        zone.lower_ft = airspace.lower.feet;
        zone.upper_ft = airspace.upper.feet;
        zone.vertices = reduce_outline(airspace.outline, static_cast<size_t>(max_zone_vertices)).vertices;
        const std::optional<Zone> read = parse_zone_line(zone_file_line(zone));
        require(read && read->name == zone.name && read->vertex_count == static_cast<int32_t>(zone.vertices.size()) &&
                read->lower_limit_ft == zone.lower_ft && read->upper_limit_ft == zone.upper_ft);
    }
    return 0;
}
