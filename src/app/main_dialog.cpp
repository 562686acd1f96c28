#include "app/main_dialog.h"

#include "app/flight_controls.h"
#include "app/tick_cycle.h"
#include "data/initial_state.h"
#include "data/route.h"
#include "data/waypoints.h"
#include "data/zones.h"
#include "platform/messages.h"
#include "sim/aircraft.h"
#include "sim/flight_phase.h"
#include "sim/logbook.h"
#include "view/canvas.h"
#include "view/view_state.h"

namespace {

constexpr int32_t tick_period = 4000;
constexpr int32_t start_pause_ms = 1000;
constexpr float start_map_width_nm = 8;
// Zooming in stops at this map width.
constexpr float narrowest_map_width_nm = 0.5f;
// Zooming out stops at this map width, 2^127 NM, 124 doublings of the start width: one more would
// be beyond the largest float. Every value of the view stays finite here, since each is at most
// the width itself (the view window a sixtieth of it, the perspective depth 0.01336 of it, the
// zone layer's half width 0.00835 of it; the aircraft symbol and the track marks are parts of
// those); the map width readout shows the largest 32-bit integer from 2^31 NM on.
constexpr float widest_map_width_nm = 0x1p127f;

void zoom_out() {
    if (view.map_width_nm < widest_map_width_nm) view.map_width_nm = static_cast<float>(double(view.map_width_nm) * 2);
    apply_map_width();
}

void zoom_in() {
    if (view.map_width_nm > narrowest_map_width_nm) view.map_width_nm = static_cast<float>(view.map_width_nm / 2.0);
    apply_map_width();
}

void load_route_command(platform::Window* window) {
    route.loaded = false;
    if (!load_route(window)) platform::show_message_box("No route", "Route error");
}

int32_t run_command(platform::Window* window, uint16_t control_id) {
    switch (control_id) {
        case control::ok:
            platform::end_dialog(window, 1);
            return 1;
        case control::route:
            load_route_command(window);
            return 1;
        case control::zoom_out:
            zoom_out();
            return 0;
        case control::zoom_in:
            zoom_in();
            return 0;
        case control::turn_left:
            turn_left();
            return 0;
        case control::turn_right:
            turn_right();
            return 0;
        case control::speed_up:
            speed_up();
            return 0;
        case control::speed_down:
            speed_down();
            return 0;
        case control::climb:
            climb();
            return 0;
        case control::descend:
            descend();
            return 0;
        case control::autopilot:
            toggle_autopilot();
            return 0;
        default:  // the hidden edit fields and the static texts
            return 0;
    }
}

// Sky above the horizon row and ground below it fill the whole client area, whatever its size,
// so that each tick paints over every pixel of the last tick's picture.
void fit_sky_and_ground(platform::Window* window) {
    const platform::PixelRect client = platform::client_rect(window);
    sky_rect = {0, 0, client.right, view.horizon_row};
    ground_rect = {0, view.horizon_row, client.right, client.bottom};
}

}  // namespace

void prepare_program_entry(std::string_view named_folder) {
    named_data_folder = named_folder;
    tick_count = 0;
    tick_period_ms = tick_period;
    place_logbook_in_working_folder();
}

std::string unwritten_logbook_report() {
    if (write_unwritten_entries()) return {};
    std::string report = "These logbook entries could not be written to " + logbook.path + ":\n";
    for (const std::string& entry : logbook.unwritten) report += entry.substr(0, entry.find('\r')) + "\n";
    return report;
}

void initialise_dialog(platform::Window* window) {
    platform::pause_ms(start_pause_ms);
    dialog_surface = platform::window_surface(window);
    canvas.target = dialog_surface;
    if (!load_waypoints()) {
        const std::string text = named_data_folder.empty() ? "No waypoints" : "No waypoints in " + named_data_folder;
        platform::show_message_box(text, "Waypoint errors");
    }
    load_zones();
    load_initial_state();
    view.map_width_nm = start_map_width_nm;
    apply_map_width();
    fit_sky_and_ground(window);
    platform::start_timer(window, tick_timer_id, tick_period_ms);
    platform::post_timer_message(window, tick_timer_id);
}

int32_t main_dialog_proc(platform::Window* window, uint32_t message_id, uintptr_t word_parameter, intptr_t) {
    setup_canvas(dialog_surface, window);
    fit_sky_and_ground(window);
    switch (message_id) {
        case message::init_dialog:
            initialise_dialog(window);
            return 1;
        case message::command:
            return run_command(window, static_cast<uint16_t>(word_parameter & 0xFFFF));
        case message::timer:
            if (word_parameter == tick_timer_id) steer_by_autopilot(window);
            return run_tick(window, word_parameter);
        case message::close:
            platform::stop_timer(window, tick_timer_id);
            platform::end_dialog(window, 0);
            return 1;
        case message::size:
            return 1;
        default:
            return 0;
    }
}
