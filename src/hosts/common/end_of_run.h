// What a desktop program does and tells once the dialog has ended and the window has gone: the
// track put in place and the logbook entries still kept tried once more, each told so that
// nothing is lost or replaced without a word, and the program's exit status.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The desktop program's name, which its boxes of the command line are captioned with and every
// line it tells on standard error begins with.
constexpr const char* desktop_program_name = "simulator_pc";

// One line on standard error, after the program's name.
void tell_on_standard_error(std::string_view text);

// What became of the track at the end of the run.
struct FinishedTrack {
    std::string error;         // the reason it could not be put in place, or empty
    std::string given_path;    // the file given, when another file of that name was there already
    std::string placed_path;   // then where the flight went instead
};

// After the dialog has ended: the track put in place. A flight never replaces an earlier one: with
// a file already at the name given, it goes beside it under the first free numbered name
// (flight-2.igc, flight-3.igc, ...).
FinishedTrack finish_desktop_run();

// The position outputs closed (what they still tell on standard error), the track put in place,
// the followed receiver closed, the airspace report finished and put in place, then the kept
// logbook entries tried once more. What the user must know of these is told on standard error and
// in a box: "Track error" for a track that could not be written, "Track" for one that went beside
// an earlier file of its name, "Airspace report error" for a report that could not be written,
// "Logbook error" with the entries still kept, to be copied. No box is shown once asked_to_end says
// that the system has asked the program to end (a signal, the end of the session): no one may be
// there to answer it. The exit status: 3 while entries are still kept, else 2 for a track, a report
// or a stream file not written whole, else the dialog's result.
int end_desktop_run(int32_t dialog_result, bool (*asked_to_end)());
