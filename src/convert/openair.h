// OpenAir airspace files: each airspace begins with AC (its class) and goes on with A commands (AN
// name, AY type, AF frequency, AG station, AL and AH limits) and its outline: DP points, arcs DA
// (by bearings) and DB (between points) and circles DC around the centre set by V X=, in the
// direction V D= sets. Coordinates are degrees, minutes and seconds or degrees and decimal
// minutes; distances are nautical miles; "*" begins a comment.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "convert/model.h"

// The limit an AL or AH line gives: ft (also F or none), m, FL, GND, SFC, MSL, AMSL, AGL, STD,
// UNL (also UNLIM); unlimited is 99999 ft. Nothing, and the reason, when it does not read.
std::optional<AltitudeLimit> openair_limit(std::string_view text, std::string& problem);

// Reads a file line by line, handing over each airspace as soon as its last line is read.
class OpenAirReader {
public:
    explicit OpenAirReader(AirspaceHandler take);
    ~OpenAirReader();
    OpenAirReader(const OpenAirReader&) = delete;
    OpenAirReader& operator=(const OpenAirReader&) = delete;
    // The file's next line, without its line end; the first is line 1.
    void read_line(std::string_view line);
    // The end of the file: the last airspace is handed over.
    AirspaceFindings finish();

private:
    struct Reading;
    std::unique_ptr<Reading> reading_;
};

// A whole file at once: its airspaces, and what the reader tells besides.
struct OpenAirFile {
    std::vector<Airspace> airspaces;
    Findings findings;
    size_t skipped = 0;
};
OpenAirFile parse_openair(const std::vector<std::string>& lines);

// Whether the lines look like an OpenAir file: an airspace's AC line and a line of an outline.
// Taken in one at a time; a file that holds both of them counts.
struct OpenAirSigns {
    bool class_line = false;
    bool outline_line = false;
    bool seen() const { return class_line && outline_line; }
};
void look_for_openair(std::string_view line, OpenAirSigns& signs);

// A position "DD:MM:SS N DDD:MM:SS E" or "DD:MM.mmmN DDD:MM.mmmE" from the position in the text,
// which then stands after it; nothing when it does not read.
std::optional<GeoPoint> openair_point(std::string_view text, size_t& position);
