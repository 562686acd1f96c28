// The field's data as the import takes it from any source format: waypoints and tasks, and
// airspace. Each reader fills these records with what its format means; the import keeps, names
// and lays them out for our own files without knowing which format they came from.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "convert/findings.h"
#include "convert/flat_earth.h"

struct SourceWaypoint {
    std::string name;  // UTF-8, as written
    std::string code;  // the short code the file gives it, if any
    GeoPoint position;
    double elevation_ft = 0;
    char kind = 'U';   // our kind letter (see convert/mappings.h); an obstacle's altitude is its elevation
    int64_t line = 0;
};

struct SourceTask {
    std::string description;                   // may be empty
    std::vector<std::string> point_names;      // in flying order, take-off and landing included
    std::vector<SourceWaypoint> inline_points;  // points the task gives itself rather than by name
    bool has_options = false;                  // options, observation zones or starts, which a route cannot hold
    int64_t line = 0;
};

// How the format gives obstacles, told once for all those written ("2 transmitter masts: ...").
struct ObstacleWording {
    std::string one;
    std::string many;
    std::string why;  // why an obstacle's altitude is its elevation
};

struct WaypointSource {
    std::vector<SourceWaypoint> waypoints;
    std::vector<SourceTask> tasks;
    Findings findings;  // lines that could not be read, and why
    ObstacleWording obstacles;
};

// A limit in feet, the way the simulator's zones hold one.
struct AltitudeLimit {
    int32_t feet = 0;           // above mean sea level, flight levels at 100 ft each
    bool above_ground = false;  // given as a height above the ground (GND, SFC, AGL)
    std::string text;           // as written
};

constexpr int32_t unlimited_ft = 99999;

struct Airspace {
    std::string name;       // UTF-8, as written; empty when the file gives none
    std::string type;       // the type the file gives it, else its class: the zone's type text
    std::string frequency;  // the first the file gives
    std::string station;    // the first the file gives
    char zone_class = 'G';  // our class letter (see convert/mappings.h)
    AltitudeLimit lower;
    AltitudeLimit upper;
    std::vector<GeoPoint> outline;  // closed: the last point joins the first; arcs and circles laid out
    bool closed_here = false;       // a polygon of points that did not come back to its start
    int64_t line = 0;               // where it begins
};

// Takes each airspace as soon as its reader has read it whole, so that no more than one outline is
// held at a time.
using AirspaceHandler = std::function<void(Airspace&& airspace)>;

// What an airspace reader tells besides the airspaces.
struct AirspaceFindings {
    Findings findings;  // airspaces skipped and lines ignored, and why
    size_t read = 0;    // airspaces handed over
    size_t skipped = 0;
};
