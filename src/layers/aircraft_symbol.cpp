#include "layers/aircraft_symbol.h"

#include "sim/aircraft.h"
#include "sim/numbers.h"
#include "view/canvas.h"
#include "view/projection.h"
#include "view/view_state.h"

namespace {

// Sizes of the aircraft symbol in 250ths of the view window, so it keeps its size at every zoom.
constexpr int nose_length = 5;
constexpr int tail_length = 15;
constexpr int half_wing_span = 10;
constexpr double symbol_scale = 250;

// The track marks are this many minutes of flight long and apart.
constexpr float track_mark_minutes = 5;

}  // namespace

void draw_aircraft_symbol() {
    set_colour(colour::aircraft_symbol);
    move_to_view(0, static_cast<float>(nose_length / symbol_scale * view.y_span));
    line_to_view(0, static_cast<float>(-tail_length / symbol_scale * view.y_span));
    move_to_view(static_cast<float>(-half_wing_span / symbol_scale * view.x_span), 0);
    line_to_view(static_cast<float>(half_wing_span / symbol_scale * view.x_span), 0);
}

void draw_track_marks() {
    // Degrees of latitude flown in five minutes.
    const float mark_length = static_cast<float>(double(aircraft.ground_speed_kt) * track_mark_minutes / 3600.0);
    set_colour(colour::track_marks);
    for (int i : {1, 3, 5}) {
        apply_perspective(0, static_cast<float>(i * double(mark_length)));
        move_to_view(perspective_point.x, perspective_point.y);
        apply_perspective(0, static_cast<float>((i + 1) * double(mark_length)));
        line_to_view(perspective_point.x, perspective_point.y);
    }
}

void draw_readouts() {
    const int32_t track_deg = truncate_to_int32(double(aircraft.track_rad) * 180 / pi_approx + 0.5);
    set_text_position(text_place::track_readout);
    draw_text_line(format_label("TT %d     ", track_deg));

    set_text_position(text_place::map_width_readout);
    draw_integer(truncate_to_int32(view.map_width_nm));

    set_text_position(text_place::ground_speed_readout);
    draw_text_line(format_label("GS %d     ", truncate_to_int32(aircraft.ground_speed_kt)));

    set_text_position(text_place::altitude_readout);
    draw_text_line(format_label("ALT %d", truncate_to_int32(aircraft.altitude_ft)));
}
