// What the window tells while logbook entries wait to be written: the tick tells the window each
// time the notice changes, after the flight phase detector has written the logbook.
#pragma once

#include <string>

#include "platform/platform.h"

// The notice while logbook entries wait to be written, empty otherwise.
std::string logbook_notice();
// The notice as the window last showed it.
extern std::string shown_logbook_notice;
void update_logbook_notice(platform::Window* window);
