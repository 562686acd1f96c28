// Bringing an airspace outline down to the vertices a zone holds, keeping its shape: of all the
// outlines of at most that many of its own vertices that keep its first vertex, the one whose
// largest departure from the original outline is the smallest.
#pragma once

#include <cstddef>
#include <vector>

#include "convert/flat_earth.h"

struct ReducedOutline {
    std::vector<GeoPoint> vertices;  // a subset of the outline's, in its order, its first vertex first
    double departure_nm = 0;         // how far the original outline strays from the reduced one at most
};

// The outline is closed: its last vertex joins its first. One of at most most_vertices vertices is
// returned unchanged. Of an outline of more than 4000 vertices, the search looks at evenly spaced
// ones only, 4000 at most, so that it ends within a fraction of a second.
ReducedOutline reduce_outline(const std::vector<GeoPoint>& outline, size_t most_vertices);

// The largest distance of a vertex of the outline from the closed outline through the kept
// vertices (indices into the outline, ascending, the first 0).
double outline_departure_nm(const std::vector<GeoPoint>& outline, const std::vector<size_t>& kept);
