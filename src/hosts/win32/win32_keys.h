// The keys of the Windows program, those of the desktop programs' key table (hosts/common/keys.h).
// The dialog's own loop gives arrows, Tab, Space and Return to the focus and the buttons before the
// dialog procedure sees them, so the keys are taken in the thread's message filter, which that loop
// calls first for every message: the keys that type no character as they go down, the others by
// the character they type (WM_CHAR), and with Ctrl held by the character the key types without it.
#pragma once

#include <windows.h>

#include <optional>

#include "hosts/common/keys.h"

// The logical key of a key message of the dialog's loop (WM_KEYDOWN or WM_CHAR); nothing for
// another message, a key that types nothing, or a character that comes of Ctrl (it was taken, or
// left to the dialog, as its key went down).
std::optional<LogicalKey> logical_key(const MSG& message);

// Installs the filter for the thread, before the dialog is made; false when the system refuses it.
bool install_key_filter();
// From its creation, the dialog whose keys the filter takes: only those whose target is the
// dialog or one of its controls, never those of a message box or the open-file dialog.
void take_keys_of(HWND dialog);
// After the dialog has ended.
void remove_key_filter();
