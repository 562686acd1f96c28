// The waypoint table and its reader for waypoints.txt in the working directory.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The kind letter of a waypoint line. Only obstacles are drawn differently.
enum WaypointKind : int32_t {
    kind_none = 0,  // no kind letter, or one that is not known
    kind_a = 1,
    kind_e = 2,
    kind_n = 3,
    kind_obstacle = 4,  // letter O, followed by the obstacle's altitude in feet
    kind_r = 5,
    kind_u = 6,
    kind_v = 7,
};

constexpr size_t waypoint_name_length = 19;
constexpr int32_t max_waypoints = 1000;

struct Waypoint {
    std::string name;  // as written, case kept; at most waypoint_name_length characters
    float latitude = 0;
    float longitude = 0;
    int32_t kind = kind_none;
    float altitude_ft = 0;  // obstacles only
};

struct WaypointTable {
    std::array<Waypoint, max_waypoints> entries;
    int32_t count = 0;
};

extern WaypointTable waypoint_table;

// Reads waypoints.txt into the table; false only when the file cannot be opened.
bool load_waypoints();

// One line of waypoints.txt as the reader takes it: nothing for a line that is ignored.
std::optional<Waypoint> parse_waypoint_line(std::string_view line);

constexpr const char* waypoint_file_name = "waypoints.txt";
