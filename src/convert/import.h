// The import command: SeeYou CUP waypoints and tasks and OpenAir airspace made into a data folder
// that the simulator reads exactly as the sources mean it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "convert/flat_earth.h"
#include "convert/outcome.h"

struct ImportOptions {
    std::vector<std::string> waypoint_files;  // CUP
    std::vector<std::string> zone_files;      // OpenAir
    std::optional<std::string> task;          // a task's description, or its number among the tasks
    std::optional<std::string> start;         // the waypoint where the aircraft stands
    std::optional<GeoPoint> near;             // where to keep waypoints and zones when there are too many
    std::string out_folder = ".";
    bool force = false;                       // replace files that are already there
    bool verbose = false;                     // tell every change, renames and notes too
};

// Writes waypoints.txt, zones.txt, the route file and simul.txt as the options ask, all of them
// or none.
CommandOutcome run_import(const ImportOptions& options);
