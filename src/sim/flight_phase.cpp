// The flight phase detector.
#include "sim/flight_phase.h"

#include "sim/aircraft.h"
#include "sim/logbook.h"

namespace {

constexpr float take_off_speed_kt = 30;  // above this the aircraft counts as flying
constexpr float landing_speed_kt = 20;   // below this it counts as on the ground

void change_phase() {
    airborne = !airborne;
    phase_counter = phase_change_ticks;
    write_logbook_entry();
}

}  // namespace

void update_flight_phase() {
    // An entry that the last attempt could not write goes to the file as soon as it can be opened.
    write_unwritten_entries();

    const float speed = aircraft.ground_speed_kt;
    const bool beyond_threshold = airborne ? speed < landing_speed_kt : speed > take_off_speed_kt;
    if (!beyond_threshold) {
        phase_counter = phase_change_ticks;
    } else if (phase_counter > 0) {
        --phase_counter;
    } else {
        change_phase();
    }
}
