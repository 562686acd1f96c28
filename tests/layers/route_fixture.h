// A route of waypoints laid out ahead of the aircraft, for the route layer and the readout.
#pragma once

#include "data/route.h"
#include "data/waypoints.h"
#include "layer_fixture.h"

class RouteTest : public LayerTest {
protected:
    // Adds a waypoint at that many nautical miles north and east of the aircraft and appends it
    // to the route.
    static void add_entry(const char* name, double north_nm, double east_nm) {
        Waypoint& waypoint = waypoint_table.entries[waypoint_table.count];
        waypoint.name = name;
        waypoint.latitude = north_of_aircraft(north_nm);
        waypoint.longitude = east_of_aircraft(east_nm);
        route.entry_name[route.count] = name;
        route.waypoint_index[route.count] = waypoint_table.count;
        ++waypoint_table.count;
        ++route.count;
        route.active_entry = 1;
        route.loaded = true;
    }

    // WP0 behind the aircraft, then WP1, WP2 and WP3 ahead, with their leg lengths.
    static void add_four_entries() {
        add_entry("WP0", -1, 0);
        add_entry("WP1", 3, 0);
        add_entry("WP2", 6, 1);
        add_entry("WP3", 9, 0);
        route.leg_length_nm[2] = 3.2f;
        route.leg_length_nm[3] = 3.1f;
    }

    static std::vector<std::string> only(const std::vector<std::string>& lines, const std::string& kind) {
        std::vector<std::string> kept;
        for (const std::string& line : lines) {
            if (line.rfind(kind + " ", 0) == 0) kept.push_back(line);
        }
        return kept;
    }

    // The label text of a "text X Y "LABEL"" trace line.
    static std::string label_of(const std::string& line) {
        const size_t open = line.find('"');
        return line.substr(open + 1, line.size() - open - 2);
    }
};
