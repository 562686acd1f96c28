// What a desktop program tells its user once the dialog has ended and the window has gone: the
// logbook entries that could still not be written, so that they are not lost without a word.
#pragma once

#include <string_view>

// A box with the report (the entries themselves among it, to be copied), unless it is empty.
void show_unwritten_logbook_report(std::string_view report);
