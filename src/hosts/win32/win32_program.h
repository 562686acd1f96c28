// The Windows program: the window class of dialog template 1001 and the modal dialog run on it,
// with the options of its command line.
#pragma once

#include <windows.h>

// Registers "SimulatoClass", the system dialog class with the program's instance and icon; false
// when the system class cannot be read or the new one cannot be registered.
bool register_dialog_class(HINSTANCE instance);

// The whole program for its command line (GetCommandLineW's): --help and --version told in a box, or
// the common controls, the data folder, the time factor and the track, the window class, the main
// dialog with its keys, and at the end what could not be written, also when the session ends.
// Its exit status: the dialog's result; 0 after --help or --version; 2 for a bad command line, a
// run that cannot start or a track that cannot be written; 3 with logbook entries that could not
// be written; 0 when the class cannot be made.
int run_program(HINSTANCE instance, const wchar_t* command_line);
