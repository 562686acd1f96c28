// simulator_pc.exe: the moving map as a native Windows dialog.
#include <windows.h>

#include "hosts/win32/win32_program.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) { return run_program(instance); }
