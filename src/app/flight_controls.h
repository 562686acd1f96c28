// What the pilot sets: the track in steps of the turn buttons, the ground speed and the altitude in
// steps of their own, and the autopilot, which steers toward the active route entry by pressing
// the turn buttons as a pilot would.
#pragma once

#include "platform/platform.h"

struct Autopilot {
    bool engaged = false;
    bool pressing = false;  // while it sends its presses of the turn buttons, which are not the pilot's
};
extern Autopilot autopilot;

// Each redraws the readouts at once, so that the new value shows before the next tick.
void turn_left();
void turn_right();
void speed_up();
void speed_down();
void climb();
void descend();

void toggle_autopilot();

// Run at the start of every tick, before the aircraft moves: while the autopilot is engaged, a
// route is loaded and the aircraft is airborne, it sends the turn commands that bring the track
// toward the active entry's waypoint, as many as a standard-rate turn allows in one tick.
void steer_by_autopilot(platform::Window* window);
