// The keys of the Windows program, as on the Linux desktop. The dialog's own loop gives arrows,
// Tab, Space and Return to the focus and the buttons before the dialog procedure sees them, so the
// keys are taken in the thread's message filter, which that loop calls first for every message.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>

#include "hosts/common/time_control.h"

// What a key does: a command delivered to the dialog as its buttons deliver theirs, or a step of
// the time, which is the host's own.
struct KeyAction {
    uint16_t command = 0;  // a control id, when the time is not stepped
    std::optional<TimeStep> time;
};

// The action of a key pressed (its virtual-key code) with Ctrl held or not; nothing for a key
// that stays the dialog's, Return, Space and Tab among them.
std::optional<KeyAction> key_action(WPARAM virtual_key, bool control_held);

// Installs the filter for the thread, before the dialog is made; false when the system refuses it.
bool install_key_filter();
// From its creation, the dialog whose keys the filter takes: only those whose target is the
// dialog or one of its controls, never those of a message box or the open-file dialog.
void take_keys_of(HWND dialog);
// After the dialog has ended.
void remove_key_filter();
