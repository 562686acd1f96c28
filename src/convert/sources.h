// The source files of an import, each read by the format chosen for it in one place: the option it
// is given with says its kind (waypoints or airspace), and its content which format of that kind
// it is. A file that looks like a format of the other kind, and like none of its own, is refused
// in one line naming what it looks like and the option to give it with.
#pragma once

#include <string>

#include "convert/model.h"

// A source as the user named it and as its messages show it.
struct SourceFile {
    std::string path;
    std::string shown_name;  // safe on a terminal
    bool windows_1252 = false;  // not UTF-8: read as Windows-1252
};

// A file given with --waypoints, read whole. False, with the line to tell, when it cannot be read
// to its end or is of the other kind.
bool read_waypoint_source(SourceFile& file, WaypointSource& source, std::string& error);

// A file given with --zones, read through once to learn its encoding and kind; false, with the line
// to tell, as above.
bool open_airspace_source(SourceFile& file, std::string& error);
// Then each pass reads it again, handing over every airspace as it is read, so that one outline
// at a time is held; false, with the line to tell, when it can no longer be read to its end.
bool read_airspace_source(const SourceFile& file, const AirspaceHandler& take, AirspaceFindings& findings,
                          std::string& error);
