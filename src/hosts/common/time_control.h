// Real time in the desktop programs: the simulated tick stays 4 s, and the user lets it pass
// faster (x2, x4 ... x64), slower again, or not at all (paused). The window title tells which
// (window_title.h).
// The hosts own the timers: they wait the tick period divided by the factor, and deliver no tick
// while paused.
#pragma once

#include <cstdint>

struct TimeControl {
    int32_t factor = 1;  // a power of two from 1 to fastest_time_factor
    bool paused = false;
};
extern TimeControl time_control;

constexpr int32_t fastest_time_factor = 64;

// 1, 2, 4 ... 64.
bool is_time_factor(int64_t factor);

// Each step doubles or halves the factor, within its range; faster or slower also ends a pause.
void run_time_faster();
void run_time_slower();
void toggle_pause();

// A step that a key asks of the time: one of the three above.
enum class TimeStep { faster, slower, pause };
void take_time_step(TimeStep step);

// How long a host waits in real time for a period of simulated time; never less than 1 ms.
int32_t real_period_ms(int32_t simulated_period_ms);
