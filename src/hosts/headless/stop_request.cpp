#include "hosts/headless/stop_request.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <csignal>

#include "hosts/common/stop_signals.h"
#endif

#ifdef _WIN32

namespace {

volatile LONG requests = 0;

// The system ends the program once the handler of a close, a log-off or a shut-down returns, and
// at the latest after this long: the handler waits while the run ends by itself, which ends the
// process, handler and all.
constexpr DWORD longest_end_ms = 20000;

BOOL WINAPI on_console_event(DWORD event) {
    // A second request is the system's to handle: it ends the program.
    if (InterlockedExchange(&requests, 1) != 0) return FALSE;
    if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT) return TRUE;
    Sleep(longest_end_ms);
    return TRUE;
}

}  // namespace

void watch_stop_requests() { SetConsoleCtrlHandler(on_console_event, TRUE); }

bool stop_requested() { return requests != 0; }

#else

void watch_stop_requests() { watch_stop_signals({SIGINT, SIGTERM, SIGHUP}); }

bool stop_requested() { return stop_signal_came(); }

#endif
