#include "hosts/common/stop_signals.h"

#include <csignal>

namespace {

volatile std::sig_atomic_t signals_come = 0;
void (*wake_loop)() = nullptr;

// Its handler stays in place, and a call that the signal interrupts goes on (a write held up by
// a pipe): the C library's signal on Linux, as on every BSD.
void on_stop_signal(int number) {
    if (signals_come > 0) {
        std::signal(number, SIG_DFL);
        std::raise(number);
        return;
    }
    signals_come = 1;
    if (wake_loop != nullptr) wake_loop();
}

}  // namespace

void watch_stop_signals(std::initializer_list<int> numbers, void (*wake)()) {
    wake_loop = wake;
    for (const int number : numbers) {
        if (std::signal(number, on_stop_signal) == SIG_IGN) std::signal(number, SIG_IGN);
    }
}

bool stop_signal_came() { return signals_come > 0; }
