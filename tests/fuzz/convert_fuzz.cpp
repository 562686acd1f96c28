// Feeds arbitrary bytes to the converter's readers as a CUP file and as an OpenAir file, and what
// they read through to the lines of our own files and back through the simulator's readers, which
// must take each line as one waypoint or zone. Built with clang's libFuzzer (-DSIMPC_FUZZ=ON).
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "convert/cup.h"
#include "convert/openair.h"
#include "convert/source_text.h"
#include "convert/written_lines.h"
#include "data/waypoints.h"
#include "data/zones.h"

namespace {

// What one input may hold is bounded so that thousands of inputs a second are tried: longer
// outlines and longer files are read and reduced alike, only more slowly than fuzzing wants.
constexpr size_t most_fuzzed_outline = 100;
constexpr size_t most_fuzzed_bytes = 2048;

void require(bool holds) {
    if (!holds) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), std::min(size, most_fuzzed_bytes));
    std::vector<std::string> lines;
    for (size_t start = 0; start <= bytes.size();) {
        const size_t feed = std::min(bytes.find('\n', start), bytes.size());
        lines.emplace_back(bytes.substr(start, feed - start));
        start = feed + 1;
    }
    const SourceText text = decoded_source_text(std::move(lines));

    std::set<std::string> taken;
    for (const SourceWaypoint& waypoint : parse_cup(text.lines).waypoints) {
        const WrittenWaypoint written = written_waypoint(waypoint, taken);
        const std::optional<Waypoint> read = parse_waypoint_line(written.line);
        require(read && read->name == written.name);
    }
    for (const Airspace& airspace : parse_openair(text.lines).airspaces) {
        if (airspace.outline.size() > most_fuzzed_outline) continue;
        const WrittenZone written = written_zone(airspace);
        const std::optional<Zone> read = parse_zone_line(written.line);
        require(read && read->name == written.line.substr(0, written.line.find(' ')) &&
                read->vertex_count == static_cast<int32_t>(written.vertices) &&
                read->lower_limit_ft == airspace.lower.feet && read->upper_limit_ft == airspace.upper.feet);
        for (int32_t v = 0; v < read->vertex_count; ++v) require(std::fabs(read->vertex_lat[v]) <= 90);
    }
    return 0;
}
