// simulator_pc.exe: the moving map as a native Windows dialog.
#include <windows.h>

#include "hosts/win32/win32_program.h"

// The command line is read from the system in UTF-16, not as the ANSI text WinMain is given: that
// conversion replaces a character the code page has not by a look-alike.
int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) { return run_program(instance, GetCommandLineW()); }
