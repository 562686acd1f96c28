// The check command: a data folder read exactly as the simulator reads it (simul.txt, waypoints.txt,
// zones.txt and the route files B*.txt), through the same readers, with what a user would not see
// on the map told line by line: fields shifted by a doubled separator, values read as 0, names cut
// to their slot, duplicates, lines ignored, entries beyond the tables, routes that would be
// refused, limits upside down, zones that are never drawn.
#pragma once

#include <string>

#include "convert/outcome.h"

// Status 0 without warnings, 1 with warnings, 2 when the folder cannot be read.
CommandOutcome run_check(const std::string& folder);
