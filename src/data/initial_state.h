// The aircraft's starting condition from simul.txt in the working directory.
#pragma once

#include <cstddef>

// Fills position, altitude, track, ground speed and clock of the aircraft from simul.txt: six pairs
// of a label line and a value line. A missing file leaves the aircraft as it is.
void load_initial_state();

constexpr const char* initial_state_file_name = "simul.txt";

// Line numbers (from 1) of the values; each follows its label line.
constexpr size_t latitude_line = 2;
constexpr size_t longitude_line = 4;
constexpr size_t altitude_line = 6;
constexpr size_t track_line = 8;
constexpr size_t ground_speed_line = 10;
constexpr size_t clock_line = 12;
