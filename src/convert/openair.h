// OpenAir airspace files: each airspace begins with AC (its class) and goes on with A commands (AN
// name, AY type, AF frequency, AG station, AL and AH limits) and its outline: DP points, arcs DA
// (by bearings) and DB (between points) and circles DC around the centre set by V X=, in the
// direction V D= sets. Coordinates are degrees, minutes and seconds or degrees and decimal
// minutes; distances are nautical miles; "*" begins a comment.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "convert/findings.h"
#include "convert/flat_earth.h"

// A limit in feet, the way the simulator's zones hold one.
struct AltitudeLimit {
    int32_t feet = 0;           // above mean sea level, flight levels at 100 ft each
    bool above_ground = false;  // given as a height above the ground (GND, SFC, AGL)
    std::string text;           // as written
};

// The limit an AL or AH line gives: ft (also F or none), m, FL, GND, SFC, MSL, AMSL, AGL, STD,
// UNL (also UNLIM); unlimited is 99999 ft. Nothing, and the reason, when it does not read.
std::optional<AltitudeLimit> openair_limit(std::string_view text, std::string& problem);

constexpr int32_t unlimited_ft = 99999;

struct Airspace {
    std::string name;        // UTF-8, as written; empty when the file gives none
    std::string class_text;  // AC
    std::string type_text;   // AY
    std::string frequency;   // the first AF
    std::string station;     // the first AG
    AltitudeLimit lower;
    AltitudeLimit upper;
    std::vector<GeoPoint> outline;  // closed: the last point joins the first; arcs and circles laid out
    bool closed_here = false;       // a polygon of points that did not come back to its start
    int64_t line = 0;               // of its AC
};

struct OpenAirFile {
    std::vector<Airspace> airspaces;
    Findings findings;  // airspaces skipped and lines ignored, and why
    size_t skipped = 0;
};

OpenAirFile parse_openair(const std::vector<std::string>& lines);

// A position "DD:MM:SS N DDD:MM:SS E" or "DD:MM.mmmN DDD:MM.mmmE" from the position in the text,
// which then stands after it; nothing when it does not read.
std::optional<GeoPoint> openair_point(std::string_view text, size_t& position);
