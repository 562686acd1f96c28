// Places as the position files write them: on the map or not, and each longitude within the date
// line, whatever way round the earth the aircraft's own longitude has wound.
#pragma once

namespace positions {

constexpr double metres_per_foot = 0.3048;

// A latitude within the poles and a longitude that is a number: a place that a map has.
bool is_on_map(double latitude, double longitude);

// The same meridian within -180 (included) and 180 (not included): a longitude wound beyond the
// date line, as a flight across it winds the aircraft's, is written within it.
double within_date_line(double longitude);

}  // namespace positions
