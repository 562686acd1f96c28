// What a desktop program does and tells once the dialog has ended and the window has gone: the
// track put in place and the logbook entries still kept tried once more, each told so that
// nothing is lost or replaced without a word, and the program's exit status.
#pragma once

#include <cstdint>
#include <string_view>

// One line on standard error, after the program's name.
void tell_on_standard_error(std::string_view text);

// The track put in place, then the kept logbook entries tried once more. What the user must know
// of either is told on standard error and in a box: "Track error" for a track that could not be
// written, "Track" for one that went beside an earlier file of its name, "Logbook error" with the
// entries still kept, to be copied. No box is shown once asked_to_end says that the system has
// asked the program to end (a signal, the end of the session): no one may be there to answer it.
// The exit status: 3 while entries are still kept, else 2 for a track not written, else the
// dialog's result.
int end_desktop_run(int32_t dialog_result, bool (*asked_to_end)());
