// The aircraft's starting condition from simul.txt in the working directory.
#pragma once

// Fills position, altitude, track, ground speed and clock of the aircraft from simul.txt: six pairs
// of a label line and a value line. A missing file leaves the aircraft as it is.
void load_initial_state();

constexpr const char* initial_state_file_name = "simul.txt";
