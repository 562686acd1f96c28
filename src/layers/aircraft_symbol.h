// What finishes the map each tick: the aircraft symbol, the track marks at five-minute spacing
// ahead, and the readouts of track, map width, ground speed and altitude.
#pragma once

void draw_aircraft_symbol();
void draw_track_marks();
// Also run by the turn commands, so that a new track shows before the next tick.
void draw_readouts();
