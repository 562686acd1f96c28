// Recorded flights read for a replay: an IGC file, a GPX file or an NMEA 0183 log, told apart by
// its content, becomes a list of fixes timed from the midnight of the flight's own day, and the
// position at any clock of the flight is interpolated between the two fixes around it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "positions/recorded_fixes.h"

namespace positions {

// The format a file's content is written in: GPX when it begins with <, an NMEA log when one of its
// first lines begins with $, IGC otherwise.
FlightFileFormat flight_file_format(std::string_view content);

// The fixes of the content, read as that format; the file is named in the problems as shown_name.
RecordedFlight read_recorded_flight(std::string_view content, std::string_view shown_name, FlightFileFormat format);

// Reads the file at path (a plain file of at most largest_flight_file_bytes) in the format of its
// content. Nothing, with the one message in error, when it cannot be read.
std::optional<RecordedFlight> read_recorded_flight_file(const std::string& path, std::string_view shown_name,
                                                        std::string& error);

struct RecordedPosition {
    double latitude = 0;
    double longitude = 0;
    double altitude_ft = 0;
};

// The position at a clock of the flight's day (seconds from its midnight): the fix at that time, or
// the linear interpolation between the two fixes around it; the first fix before the flight, the last
// one after it. The flight must hold a fix.
RecordedPosition recorded_position_at(const RecordedFlight& flight, double clock_s);

}  // namespace positions
