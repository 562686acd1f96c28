// The one simulated aircraft and its dead reckoning: each tick carries it along its true track at
// its ground speed, rebuilds its position from the degree-and-minute form, and derives ground
// speed and track afresh from the movement just made.
#pragma once

#include <cstdint>

struct AircraftState {
    float latitude = 0;         // degrees, north positive
    float longitude = 0;        // degrees, east positive
    float altitude_ft = 0;
    float track_rad = 0;        // true track, clockwise from true north
    float ground_speed_kt = 0;
    float cos_lat = 0;          // turns a longitude difference into degrees of latitude
    int32_t clock_s = 0;        // simulated clock, seconds
    int32_t lat_deg = 0;        // whole degrees, with the sign of the latitude
    float lat_min = 0;          // minutes, with the sign of the latitude
    int32_t lon_deg = 0;
    float lon_min = 0;
    float altitude_m = 0;
    float prev_latitude = 0;    // position at the start of the current tick
    float prev_longitude = 0;
};

extern AircraftState aircraft;

// The timer period; set once by the program entry.
extern int32_t tick_period_ms;

// The program's own value of pi: degrees become radians as degrees * pi_approx / 180, in that order.
constexpr double pi_approx = 3.14159;

// The whole per-tick simulation: the four steps below, in this order.
void simulation_step();
// The step of a tick that takes its position from outside (a recorded flight, a live receiver) in
// place of dead reckoning: the previous position kept, the position, altitude (feet) and clock
// placed as advance_position places its own, then normalised, and ground speed and track derived
// from the step as the simulation derives them.
void step_to_position(double latitude, double longitude, double altitude_ft, int32_t clock_s);
void save_previous_position();
void advance_position();
void normalise_position();
void derive_motion();

// The step's own position update for a period of flight, on a state: its dead reckoning (the clock,
// the position carried along the track at the ground speed, the degree-and-minute form) and its
// normalising. The step does it to the aircraft for the tick's period; the position stream does it
// to a copy for each second between ticks.
void advance_state(AircraftState& state, int32_t period_ms);
void normalise_state(AircraftState& state);
// A copy of the state, advanced and normalised for the period: where the aircraft is that long
// after the state, at its ground speed and track.
AircraftState state_after(const AircraftState& state, int32_t period_ms);

// Bearing in radians, above 0 and at most 6.28318, of a displacement given as east and north
// components in degrees of latitude.
float bearing_from_components(float east, float north);
