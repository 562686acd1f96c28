/*
 * Each call for the tick's own timer moves the aircraft one step, records a fix and then paints
 * the picture from back to front. The fix and the readouts take their values from the shared
 * aircraft state, so the step must come first. tick_count rises halfway through the painting: the
 * countdown sees the old count, the layers the new one. Two early exits, an ended replay and the
 * automatic quit, stop the timer.
 */
#include "app/tick_cycle.h"

#include "app/airspace_report.h"
#include "app/commands.h"
#include "app/logbook_notice.h"
#include "app/position_source.h"
#include "app/position_stream.h"
#include "app/track_file.h"
#include "data/route.h"
#include "layers/aircraft_symbol.h"
#include "layers/airspace_info_layer.h"
#include "layers/next_waypoint.h"
#include "layers/route_layer.h"
#include "layers/waypoint_layer.h"
#include "layers/zone_layer.h"
#include "platform/messages.h"
#include "sim/aircraft.h"
#include "sim/flight_phase.h"
#include "sim/numbers.h"
#include "view/canvas.h"

namespace {

struct ButtonLabel {
    const char* text;
    TextPlace place;
};

// The map covers the buttons; their labels are drawn again at their places, last of all.
constexpr ButtonLabel button_labels[] = {
    {"Route", text_place::route_button},        {" -- ", text_place::zoom_out_button},
    {" + ", text_place::zoom_in_button},        {" < ", text_place::turn_left_button},
    {" > ", text_place::turn_right_button},
};

// First drawn at tick_count 1801, when 2101 - 1801 = 300 ticks are left; at 2101 it reads 0, on
// the very tick that quits.
void draw_countdown() {
    // The seconds left until the quitting tick.
    const int32_t seconds_left = (quit_after_ticks + 1 - tick_count) * tick_period_ms / 1000;
    set_text_position(text_place::countdown);
    draw_text_line(format_label("Will quit in %d seconds", seconds_left));
}

}  // namespace

int32_t run_tick(platform::Window* window, uintptr_t timer_id) {
    // Another timer's message is answered with 1, a tick with 0.
    if (timer_id != tick_timer_id) return 1;

    // A replay ends with the tick after its last: before the step, drawing nothing.
    if (replay_is_over()) {
        end_replay();
        platform::stop_timer(window, tick_timer_id);
        return 0;
    }
    step_aircraft();
    add_track_fix();
    make_stream_fixes();
    report_airspace();

    set_colour(colour::sky);
    fill_rectangle(sky_rect);
    set_colour(colour::ground);
    fill_rectangle(ground_rect);

    set_text_position(text_place::latitude_readout);
    draw_text_line(format_label("LA %d %d", aircraft.lat_deg, truncate_to_int32(aircraft.lat_min)));

    if (quits_by_itself() && tick_count > countdown_after_ticks) draw_countdown();

    // The quit test uses the count from before the increment, the one the countdown was drawn
    // with, so the two agree. The quitting tick has already moved the aircraft and offered its
    // fix, but it leaves the map undrawn.
    const int32_t ticks_before = tick_count;
    ++tick_count;
    if (quits_by_itself() && ticks_before > quit_after_ticks) {
        platform::stop_timer(window, tick_timer_id);
        platform::end_dialog(window, 0);
        return 0;
    }

    set_text_position(text_place::longitude_readout);
    draw_text_line(format_label("LO %d %d  ", aircraft.lon_deg, truncate_to_int32(aircraft.lon_min)));

    draw_zone_layer();
    draw_waypoint_layer();
    if (route.loaded) {
        draw_route_layer();
        draw_next_waypoint();
    } else {
        set_text_position(text_place::next_waypoint);
        draw_text_line("No route");
    }
    draw_aircraft_symbol();
    draw_track_marks();
    // Over the map and the track marks, under nothing: the readouts drawn next lie beside it.
    if (airspace_info_shown) draw_airspace_info_layer();
    draw_readouts();

    update_flight_phase();
    update_logbook_notice(window);

    for (const ButtonLabel& label : button_labels) {
        set_text_position(label.place);
        draw_text_line(label.text);
    }
    return 0;
}
