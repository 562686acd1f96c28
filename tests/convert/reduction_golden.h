// Outlines of the shapes real airspace has, made the same on every system from a seed, for the
// test that the reduction keeps the vertices it always kept.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "convert/flat_earth.h"

struct GoldenOutline {
    std::string label;  // family, seed and vertex count: the key of its line in the fixture
    std::vector<GeoPoint> outline;
};

// Every outline of the fixture, in its order.
std::vector<GoldenOutline> golden_outlines();
