// The day the flight is flown on, whose midnight the simulated clock counts from: what every dated
// output of the flight (its track, its position stream) dates a clock by, in one place.
#pragma once

#include <cstdint>

#include "positions/dates.h"

// A flight of the simulator's own is flown on positions::simulated_flight_day.
extern int64_t flight_day;
