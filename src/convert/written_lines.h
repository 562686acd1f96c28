// The one mapping from the model to our own files: a waypoint as its line of waypoints.txt, an
// airspace as its line of zones.txt, each with what had to change to fit and what is worth telling.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "convert/model.h"

struct WrittenWaypoint {
    std::string name;  // valid for the slot and not yet taken
    std::string line;  // with its line feed
    Findings findings;
    bool renamed = false;
};

// The name is made valid and unique among those taken, and taken.
WrittenWaypoint written_waypoint(const SourceWaypoint& waypoint, std::set<std::string>& taken);

struct WrittenZone {
    std::string line;  // with its line feed
    std::string name;  // as written
    size_t vertices = 0;
    // What a pilot must know (limits upside down or above the ground, an outline moved far), then a
    // note of the other changes.
    Findings findings;
    bool renamed = false;
    bool reduced = false;
    double moved_nm = 0;                          // how far the reduction moved the outline at most
    std::vector<std::string> limits_above_ground;  // "lower 1000 ft": written as that many above sea level
};

// The reduction moves an outline by more than this, the width of a pilot's margin: told as a warning.
constexpr double moved_far_nm = 0.5;
// How far an outline moved is told to a thousandth of a mile.
constexpr int departure_decimals = 3;

// The outline is written from its first point on, reduced to the vertices a zone holds.
WrittenZone written_zone(const Airspace& airspace);
