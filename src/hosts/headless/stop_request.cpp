#include "hosts/headless/stop_request.h"

#include <csignal>
#include <initializer_list>

#ifdef _WIN32
#include <windows.h>
#else
#include <signal.h>
#endif

namespace {

volatile std::sig_atomic_t requests = 0;

#ifdef _WIN32

// The system ends the program once the handler of a close, a log-off or a shut-down returns, and
// at the latest after this long: the handler waits while the run ends by itself, which ends the
// process, handler and all.
constexpr DWORD longest_end_ms = 20000;

BOOL WINAPI on_console_event(DWORD event) {
    // A second request is the system's to handle: it ends the program.
    if (requests > 0) return FALSE;
    requests = 1;
    if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT) return TRUE;
    Sleep(longest_end_ms);
    return TRUE;
}

#else

void on_stop_signal(int number) {
    if (requests > 0) {
        // The second: as though no one had asked to see it.
        signal(number, SIG_DFL);
        raise(number);
        return;
    }
    requests = 1;
}

#endif

}  // namespace

void watch_stop_requests() {
#ifdef _WIN32
    SetConsoleCtrlHandler(on_console_event, TRUE);
#else
    struct sigaction action {};
    action.sa_handler = on_stop_signal;
    // A write held up by a pipe goes on; the signals wait for each other's handler.
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (const int number : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&action.sa_mask, number);
    for (const int number : {SIGINT, SIGTERM, SIGHUP}) {
        // A signal the program was started to ignore (nohup's SIGHUP) stays ignored.
        struct sigaction before {};
        if (sigaction(number, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) continue;
        sigaction(number, &action, nullptr);
    }
#endif
}

bool stop_requested() { return requests > 0; }
