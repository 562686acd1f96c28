/*
 * Keeps the shared time factor and pause flag and derives real waits from them; timers already
 * running follow a change only when the host schedules them again.
 */
#include "hosts/common/time_control.h"

#include <algorithm>

TimeControl time_control;

bool is_time_factor(int64_t factor) {
    // A power of two shares no bit with the number below it; 6 & 5 leaves 4, so 6 fails.
    return factor >= 1 && factor <= fastest_time_factor && (factor & (factor - 1)) == 0;
}

void run_time_faster() {
    time_control.paused = false;
    time_control.factor = std::min(time_control.factor * 2, fastest_time_factor);
}

void run_time_slower() {
    time_control.paused = false;
    time_control.factor = std::max(time_control.factor / 2, 1);
}

void toggle_pause() { time_control.paused = !time_control.paused; }

void take_time_step(TimeStep step) {
    switch (step) {
        case TimeStep::faster: run_time_faster(); break;
        case TimeStep::slower: run_time_slower(); break;
        case TimeStep::pause: toggle_pause(); break;
    }
}

int32_t real_period_ms(int32_t simulated_period_ms) {
    // The division drops fractions: 4000 at factor 64 gives 62.
    return std::max(simulated_period_ms / time_control.factor, 1);
}
