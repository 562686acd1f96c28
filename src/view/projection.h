// Places a latitude and longitude in the aircraft-relative, track-up view frame, and bends that
// frame into a forward-looking perspective that crowds the far map towards the horizon.
#pragma once

// A point of the view frame, degrees of latitude: x across the track (right positive), y ahead.
struct ViewPoint {
    float x = 0;
    float y = 0;
};

// Results of the last projection, read by the caller right after its call.
extern ViewPoint relative_point;     // rotated into the track-up frame, before the perspective
extern ViewPoint perspective_point;  // after the perspective

void project_point(float longitude, float latitude);
void apply_perspective(float x, float y);
