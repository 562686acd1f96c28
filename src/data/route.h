// The route: waypoint names read from a route file that the user picks, resolved against the
// waypoint table, with the length of each leg.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

constexpr int32_t max_route_entries = 100;
constexpr size_t route_name_length = 19;

struct Route {
    int32_t count = 0;
    std::array<std::string, max_route_entries> entry_name;
    std::array<int32_t, max_route_entries> waypoint_index{};
    // Leg from entry j - 1 to entry j, for j from 2 on.
    std::array<float, max_route_entries> leg_length_nm{};
    int32_t active_entry = 0;  // the entry being flown to
    bool loaded = false;
};

extern Route route;

// Loads the route file of the path (the one the user picked, or named on the command line).
// False when the file cannot be opened, holds no entry or too many, or names a waypoint that is
// not in the table; the route is then not loaded, and a box has said why but for a file that
// cannot be opened.
bool load_route(const std::string& path);

// The entry name that one line of a route file gives, cut to its slot; nothing for a line that is
// ignored.
std::optional<std::string> route_entry_name(std::string_view line);
