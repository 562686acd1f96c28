// The drawing surface on Windows and what it tells of the GDI objects it could not release. The
// core draws on the dialog's picture, a bitmap of the client area as the core sees it, which is
// shown on the dialog at the picture's scale (hosts/common/picture_scale.h): each of its pixels a
// square of scale x scale.
//
// A pen deleted while it is still selected into its device context, or a DeleteObject that failed,
// is an object lost until the program ends, and a program that loses one with every window message
// reaches the system's limit of GDI objects and can no longer draw.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>

#include "hosts/common/picture_scale.h"
#include "platform/platform.h"

// How many objects could not be released so far; each is also told on standard error.
int32_t gdi_release_failures();

// The dialog's picture, made the first time it is asked for, of the dialog's client area then:
// the client size at the dialog's creation, at scale 1. A picture of another dialog is released.
platform::Surface* dialog_picture(HWND dialog);
// The client area as the core sees it: the picture's size, or the dialog's client area before
// the picture is made.
platform::PixelRect dialog_picture_rect(HWND dialog);
// The client area at the dialog's creation; nothing before the picture is made.
std::optional<PixelSize> dialog_created_size(HWND dialog);
// The scale the picture is shown at.
int32_t dialog_picture_scale();

// The picture fitted to the dialog's client area as it is now, at the scale in use: a new size
// keeps what the picture holds where the sizes overlap, the rest in the dialog's colour. True when
// the core's client area or the scale changed.
bool fit_dialog_picture(HWND dialog);

// What was drawn on the picture since the last time, shown on the dialog at the picture's scale.
void show_drawn_picture(HWND dialog);
// The whole picture shown on the device context of the dialog's painting, and what the scale leaves
// over at the right and the bottom in the dialog's colour.
void paint_dialog_picture(HWND dialog, HDC target);

// The picture's bitmap and device context released, once the dialog has gone.
void release_dialog_picture();
