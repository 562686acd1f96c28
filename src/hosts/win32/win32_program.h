// The Windows program: the window class of dialog template 1001 and the modal dialog run on it.
#pragma once

#include <windows.h>

// Registers "SimulatoClass", the system dialog class with the program's instance and icon; false
// when the system class cannot be read or the new one cannot be registered.
bool register_dialog_class(HINSTANCE instance);

// The whole program: common controls, the tick, the window class and the main dialog, whose
// result it returns (0 when the class cannot be made).
int run_program(HINSTANCE instance);
