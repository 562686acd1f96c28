// A request from outside to end the run: on Linux the signals SIGINT (Ctrl+C), SIGTERM (kill, a
// shut-down) and SIGHUP (the terminal closed, a log-out); on Windows the console's Ctrl+C and
// Ctrl+Break, its close, the log-off and the shut-down. The first is kept until the run takes it
// as a close request; a second ends the program at once.
#pragma once

// From now on such requests are kept rather than ending the program; the program's own start
// asks for it, never a flight flown by the fuzz targets.
void watch_stop_requests();

// Whether a request has come.
bool stop_requested();
