// The Windows dialog at the picture's scale (hosts/common/picture_scale.h): its controls moved and
// sized by the factor, their font as many times as large, the dialog no smaller than it was made,
// and what the keys ask of the host itself, the scale's steps and the box of the keys.
#pragma once

#include <windows.h>

#include "hosts/common/keys.h"

// Where the template's controls lie as the dialog made them, at its creation.
void remember_the_dialogs_controls(HWND dialog);
// The scaled font released, once the dialog has gone.
void release_scaled_controls();

// The picture and the controls fitted to the dialog's client area as it is now (the dialog's size
// message, with its parameters): when they changed, the whole client area is painted again; then
// the core is given the size message.
void fit_dialog_to_client_area(HWND dialog, WPARAM size_kind, LPARAM size);

// The dialog's smallest size, as the dialog was made; false before it is known.
bool keep_to_created_size(HWND dialog, MINMAXINFO& sizes);

// What a key asks of the host itself: the box of the keys, or a step of the picture's scale. A
// larger picture than the dialog holds grows the dialog, as far as the work area holds it; a step
// the screen has no room for changes nothing but a beep.
void take_host_action(HWND dialog, HostAction action);
