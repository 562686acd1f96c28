// Take-off and landing detection from the ground speed, with a hysteresis of 11 ticks, and the
// logbook that records each change of flight phase with the simulated time.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

extern bool airborne;
// Further ticks beyond the threshold that a change of phase still needs.
extern int32_t phase_counter;
// Ticks beyond the threshold that a change needs after the first: the eleventh such tick makes it.
constexpr int32_t phase_change_ticks = 10;

struct TimeParts {
    int32_t hours;
    int32_t minutes;
    int32_t seconds;
};

// Whole hours (not reduced modulo 24), the remaining minutes and seconds.
TimeParts split_seconds(uint32_t seconds);

// Runs once per tick, after the ground speed of the tick has been derived.
void update_flight_phase();

// Appends "Start H M" for the current clock to logbook.txt in the working directory.
void write_logbook_entry();

constexpr const char* logbook_file_name = "logbook.txt";

struct Logbook {
    // Where the entries are appended: the logbook of the folder the program started in, fixed
    // then, so that a file dialog that changes the working folder does not move it.
    std::string path = logbook_file_name;
    // Entries that could not be appended yet: each tick tries again, in order, before any later
    // entry. Complete lines, CR LF ended, oldest first.
    std::vector<std::string> unwritten;
};
extern Logbook logbook;

// Fixes the logbook's path in the working folder, as an absolute path.
void place_logbook_in_working_folder();

// Appends the unwritten entries to the file, if it can be opened; false when some are left.
bool write_unwritten_entries();
