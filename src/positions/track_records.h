// The records of the IGC and GPX track files: the header that carries the flight's date, and one
// fix a line. Positions are written as the state lines of the headless program write them (nine
// significant digits in GPX, the nearest thousandth of a minute in IGC), so that a track reads back
// to the fixes of the flight.
#pragma once

#include <string>

#include "positions/dates.h"

namespace positions {

// What comes before the first fix: the IGC header names the date of the flight.
std::string igc_header(const DateAndTime& time);
std::string gpx_header();

// One fix at a place on the map (a latitude within the poles, a longitude within the date line).
std::string igc_fix_record(double latitude, double longitude, double altitude_ft, const DateAndTime& time);
std::string gpx_track_point(double latitude, double longitude, double altitude_ft, const DateAndTime& time);

}  // namespace positions
