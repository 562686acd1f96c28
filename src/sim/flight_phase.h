// Take-off and landing detection from the ground speed, with a hysteresis of 11 ticks; each change
// of phase is written to the logbook (logbook.h).
#pragma once

#include <cstdint>

extern bool airborne;
// Further ticks beyond the threshold that a change of phase still needs.
extern int32_t phase_counter;
// Ticks beyond the threshold that a change needs after the first: the eleventh such tick makes it.
constexpr int32_t phase_change_ticks = 10;

// Runs once per tick, after the ground speed of the tick has been derived.
void update_flight_phase();

