// The signals by which the system asks a program to end (on Linux SIGINT, SIGTERM and SIGHUP:
// Ctrl+C in its terminal, kill, the end of the session), which a host takes as a close request:
// the first is kept for the program's loop to take, and a second ends the program at once, as
// though it had not been watched.
#pragma once

#include <initializer_list>

// From now on the signals of these numbers are kept rather than ending the program. wake, when
// given, is called in the first one's handler to wake the program's loop, and may do only what a
// handler may (write a byte to a pipe). A signal the program was started to ignore (nohup's
// SIGHUP) stays ignored.
void watch_stop_signals(std::initializer_list<int> numbers, void (*wake)() = nullptr);

// Whether one of them has come.
bool stop_signal_came();
