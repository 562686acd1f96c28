// The scale of the dialog's picture in a desktop window: each of its pixels shown as a square of
// s x s pixels of the screen, s the largest whole factor at which the window holds the picture as
// the dialog made it, or the factor the user chose with the keys. The core sees the client area
// divided by s.
#pragma once

#include <cstdint>

#include "hosts/common/keys.h"

struct PixelSize {
    int32_t width = 0;
    int32_t height = 0;
};

// The factor the user chose with the keys, if any; otherwise the picture is as large as the
// window holds it. Written by take_scale_step, read by the desktop hosts.
struct PictureScale {
    int32_t chosen = 0;  // 0: the largest factor at which the window holds the picture
};
extern PictureScale picture_scale;

// Back to the automatic factor, at the start of a run.
void reset_picture_scale();

// The largest whole factor at which the picture fits the room; at least 1.
int32_t fitting_scale(PixelSize picture, PixelSize room);

// The factor in use in a client area of that size for a picture of that size at the dialog's
// creation: the one chosen, else the fitting one.
int32_t scale_in_use(PixelSize picture, PixelSize client);

// The client area as the core sees it: each side divided by the factor, what is left over unused.
PixelSize core_size(PixelSize client, int32_t scale);

// A key's step of the scale (larger, smaller, back to automatic), from the factor in use; larger
// goes only as far as the screen holds the picture (largest_on_screen). The title tells the factor
// chosen (window_title.h). False when nothing changed.
bool take_scale_step(HostAction step, int32_t in_use, int32_t largest_on_screen);
