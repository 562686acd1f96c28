// View window and the mapping of view coordinates to pixel columns and rows.
#include "view/view_state.h"

#include "sim/numbers.h"

namespace {

// The horizon lies this many map widths ahead of the aircraft.
constexpr double horizon_ahead_map_widths = 0.8;

}  // namespace

void set_view_window(float x_min, float y_min, float x_max, float y_max) {
    view.x_min = x_min;
    view.y_min = y_min;
    view.x_max = x_max;
    view.y_max = y_max;
    view.x_span = static_cast<float>(double(view.x_max) - view.x_min);
    view.y_span = static_cast<float>(double(view.y_max) - view.y_min);
}

int32_t x_to_pixel(float x) { return truncate_to_int32((double(x) - view.x_min) / view.x_span * view.width_px); }

int32_t y_to_pixel(float y) {
    const int32_t rows_up = truncate_to_int32((double(y) - view.y_min) / view.y_span * view.height_px);
    return saturated_int32(int64_t{view.height_px} - rows_up);
}

void apply_map_width() {
    const double w = view.map_width_nm;
    const float t = static_cast<float>(-w / 60);
    const float x_min = static_cast<float>(t / 2.0);
    const float y_min = static_cast<float>(t / 10.0);
    const float x_max = static_cast<float>(w / 60 / 2);
    const float y_max = static_cast<float>(w * 9 / 60 / 10);
    set_view_window(x_min, y_min, x_max, y_max);
    view.horizon_row = y_to_pixel(static_cast<float>(w * horizon_ahead_map_widths / 60));
}
