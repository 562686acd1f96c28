// The zones of the zone table around a position, on the simulator's flat-earth plane around the
// aircraft: whether the aircraft is inside a zone, and how far along its track the airspace ahead
// begins. What the airspace report and the airspace-ahead line tell.
#pragma once

#include <optional>

#include "data/zones.h"

namespace positions {

// The aircraft's place on the plane: its position and the cosine of its latitude, the float that
// the simulator's own flat-earth measure uses (AircraftState::cos_lat).
struct PlaneOrigin {
    double latitude = 0;
    double longitude = 0;
    double cos_lat = 0;
};

// Inside the zone's outline by the even-odd rule on the plane around the origin; an outline of
// fewer than 3 vertices has no inside.
bool is_inside_outline(const Zone& zone, const PlaneOrigin& origin);

// Inside the zone: lower limit <= altitude <= upper limit, and inside its outline.
bool is_inside_zone(const Zone& zone, const PlaneOrigin& origin, double altitude_ft);

// The distance in nautical miles along the ray from the origin on the true track (radians, as the
// state holds it) at which the ray first enters the zone's outline, if it does within the length
// given; 0 when the origin is inside the outline already.
std::optional<double> distance_to_outline_nm(const Zone& zone, const PlaneOrigin& origin, float track_rad,
                                             double length_nm);

}  // namespace positions
