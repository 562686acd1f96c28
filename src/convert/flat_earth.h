// Positions and distances on the simulator's own flat-earth measure: one degree of latitude is
// 60 NM, and a difference of longitude is scaled by the cosine of the latitude. Arcs and circles
// of airspace are laid out on it as the simulator will measure them.
#pragma once

#include <cstddef>
#include <vector>

struct GeoPoint {
    double latitude = 0;   // degrees, north positive
    double longitude = 0;  // degrees, east positive
};

constexpr double nm_per_degree = 60;  // of latitude
constexpr double feet_per_metre = 3.28084;

// The true value of pi, for the bearings and angles of the files (the simulator keeps its own,
// pi_approx, for the cosine of a latitude).
constexpr double pi = 3.14159265358979323846;

struct FlatOffset {
    double east_nm = 0;
    double north_nm = 0;
};

// The cosine of the latitude, as the simulator computes it.
double longitude_scale(double latitude);

// From one point to another, the longitude scaled at the first point's latitude.
FlatOffset flat_offset(GeoPoint from, GeoPoint to);
double flat_distance_nm(GeoPoint from, GeoPoint to);
// True bearing in degrees, 0 to below 360; 0 from a point to itself.
double bearing_degrees(GeoPoint from, GeoPoint to);
// The point at that bearing and distance, on the scale of the centre's latitude.
GeoPoint point_at(GeoPoint centre, double bearing_degrees, double distance_nm);

// The angle of (x, y) from the x axis towards the y axis, -pi to pi, by our own arc tangent.
double arc_tangent2(double y, double x);

// The angle swept from one bearing to the other in the direction given, 0 to 360: bearings
// that differ by a whole turn, other than not at all, sweep the full circle.
double swept_degrees(double from_bearing, double to_bearing, bool clockwise);

// The points of an arc around the centre, from one bearing through the sweep (clockwise when
// positive), its radius going evenly from the first radius to the second, the first and last
// points included. The chords keep within a thousandth of a mile of the arc.
std::vector<GeoPoint> arc_points(GeoPoint centre, double from_bearing, double sweep_degrees, double from_radius_nm,
                                 double to_radius_nm);

// A circle as points clockwise from north, the first not repeated at the end, as many as a
// multiple of the count given: an outline reduced to that many vertices can then be the regular
// polygon, the closest to the circle.
std::vector<GeoPoint> circle_points(GeoPoint centre, double radius_nm, size_t multiple_of);
