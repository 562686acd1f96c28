// The main dialog: the one window of the program. Its procedure prepares the canvas for every
// message, initialises the system when the dialog is created, carries out the buttons' commands
// and ends the dialog on a close request; the timer message runs the tick.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/platform.h"

// The dialog's drawing surface, obtained once when the dialog is created.
extern platform::Surface* dialog_surface;

// What the program entry sets before the dialog is created: the tick period, the tick count, the
// logbook's place in the folder the program works in, and the data folder that the user named
// (on the command line, or the desktop menu's own): the "No waypoints" box then says where it
// looked. Without one the box says only "No waypoints".
void prepare_program_entry(std::string_view named_data_folder = {});
extern std::string named_data_folder;

// Before the program entry: the logbook's entries go to the file at path (placed by the caller)
// instead of logbook.txt of the working folder, or nowhere.
void use_logbook_file(const std::string& path);
void keep_no_logbook_entries();

// For the end of a run: the logbook entries still kept are tried once more. What the user must
// be told of those that still cannot be written, with the entries themselves so that they can be
// copied; empty when every entry is in the logbook.
std::string unwritten_logbook_report();

// The dialog procedure: 1 when the message was handled, 0 when not.
int32_t main_dialog_proc(platform::Window* window, uint32_t message_id, uintptr_t word_parameter,
                         intptr_t long_parameter);

void initialise_dialog(platform::Window* window);
