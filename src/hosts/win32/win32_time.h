// Time as it runs in the Windows program: the tick timer waits the tick period divided by the time
// factor and is stopped while the time is paused; the window title tells the factor or the pause
// after the logbook notice.
#pragma once

#include <windows.h>

// After the factor or the pause has changed: the tick timer, while the core keeps it running, is
// set again for the new period (the timer of the same id replaced) or stopped for the pause, and
// the title is told the change.
void apply_time_control(HWND window);

// The title as hosts/common/window_title.h composes it.
void show_window_title(HWND window);

// The position outputs' own timer, for the fixes between the ticks.
constexpr UINT_PTR pace_timer_id = 2;

// After each timer message, the tick's and the pace's: the position outputs fed
// (hosts/common/position_outputs.h), and their timer set for the next fix due.
void feed_position_outputs(HWND window);
