// The tick: advance the aircraft, repaint the whole map from sky and ground up, count down to the
// automatic quit, run every layer in its fixed order and the flight phase detector, and put the
// button labels back over the picture.
#pragma once

#include <cstdint>

#include "platform/platform.h"

// Ticks run so far.
extern int32_t tick_count;

// What the tick fills first: the client area above the horizon row and from it down, fitted to
// the client area by the dialog procedure at every message.
extern platform::PixelRect sky_rect;
extern platform::PixelRect ground_rect;

// Ticks after which the countdown shows, and after which the program quits (the simulator's own
// flight only).
constexpr int32_t countdown_after_ticks = 1800;
constexpr int32_t quit_after_ticks = 2100;

// The timer message's branch of the dialog procedure.
int32_t run_tick(platform::Window* window, uintptr_t timer_id);
