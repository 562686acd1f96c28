// The one mapping from the model to our own files: a waypoint as its line of waypoints.txt, an
// airspace as its line of zones.txt, each with what had to change to fit and what is worth telling.
#pragma once

#include <set>
#include <string>

#include "convert/model.h"

struct WrittenWaypoint {
    std::string name;  // valid for the slot and not yet taken
    std::string line;  // with its line feed
    Findings findings;
};

// The name is made valid and unique among those taken, and taken.
WrittenWaypoint written_waypoint(const SourceWaypoint& waypoint, std::set<std::string>& taken);

struct WrittenZone {
    std::string line;  // with its line feed
    size_t vertices = 0;
    Findings findings;
};

// The outline is written from its first point on, reduced to the vertices a zone holds.
WrittenZone written_zone(const Airspace& airspace);
