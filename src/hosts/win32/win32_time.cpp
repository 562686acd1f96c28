// The Windows program's tick timer and window title, which follow the time control: SetTimer with
// the real period of a tick, KillTimer for a pause, SetWindowTextA for the title.
#include "hosts/win32/win32_time.h"

#include <cstdint>
#include <string>

#include "hosts/common/position_outputs.h"
#include "hosts/common/time_control.h"
#include "hosts/common/window_title.h"
#include "platform/dialog_1001.h"
#include "platform/messages.h"
#include "platform/platform.h"

namespace {

HWND hwnd_of(platform::Window* window) { return reinterpret_cast<HWND>(window); }

// The tick timer as the core asked for it, to set it again when the time changes.
struct TickTimer {
    bool running = false;  // started by the core and not stopped since
    int32_t simulated_period_ms = 0;
};
TickTimer tick_timer;

void set_tick_timer(HWND window) {
    if (time_control.paused) {
        KillTimer(window, tick_timer_id);
        // A tick already waiting in the queue would run after the pause began.
        MSG waiting{};
        while (PeekMessageA(&waiting, window, WM_TIMER, WM_TIMER, PM_REMOVE) != 0) {
        }
        return;
    }
    SetTimer(window, tick_timer_id, static_cast<UINT>(real_period_ms(tick_timer.simulated_period_ms)), nullptr);
}

// The pace's timer fires once for the next fix, and is set again then.
void follow_pace(HWND window, const DesktopPace& pace) {
    KillTimer(window, pace_timer_id);
    if (pace.retitled) show_window_title(window);
    if (pace.wait_ms) SetTimer(window, pace_timer_id, static_cast<UINT>(*pace.wait_ms), nullptr);
}

}  // namespace

void apply_time_control(HWND window) {
    if (tick_timer.running) set_tick_timer(window);
    follow_pace(window, desktop_time_changed());
    show_window_title(window);
}

void feed_position_outputs(HWND window) { follow_pace(window, feed_desktop_outputs()); }

void show_window_title(HWND window) {
    SetWindowTextA(window, window_title(dialog_1001::caption).c_str());
}

namespace platform {

void start_timer(Window* window, uint32_t timer_id, int32_t period_ms) {
    if (timer_id != tick_timer_id) {
        SetTimer(hwnd_of(window), timer_id, static_cast<UINT>(period_ms), nullptr);
        return;
    }
    tick_timer = {true, period_ms};
    set_tick_timer(hwnd_of(window));
}

void stop_timer(Window* window, uint32_t timer_id) {
    if (timer_id == tick_timer_id) tick_timer.running = false;
    KillTimer(hwnd_of(window), timer_id);
}

void show_logbook_notice(Window* window, std::string_view notice) {
    title_parts.logbook_notice = notice;
    show_window_title(hwnd_of(window));
}

}  // namespace platform
