// The view window: which part of the aircraft-relative view frame (degrees of latitude, x across
// the track, y ahead) fills the drawing area at the chosen map width, and its mapping to pixels.
#pragma once

#include <cstdint>

struct ViewState {
    float map_width_nm = 0;  // the zoom value
    float x_min = 0;
    float x_max = 0;
    float y_min = 0;
    float y_max = 0;
    float x_span = 0;
    float y_span = 0;
    int32_t width_px = 0;   // client width + 1, read at every window message
    int32_t height_px = 0;  // client height + 1
    int32_t horizon_row = 0;  // rows above it are sky
};

extern ViewState view;

void set_view_window(float x_min, float y_min, float x_max, float y_max);
int32_t x_to_pixel(float x);
int32_t y_to_pixel(float y);

// Sets the view window and the horizon row from the map width: half the width on each side of the
// track, a tenth of it behind the aircraft and nine tenths ahead.
void apply_map_width();
