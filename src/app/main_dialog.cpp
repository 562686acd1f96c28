/*
 * Connects the window's messages to the simulation. Creating the dialog loads the waypoints and
 * zones, places the aircraft and starts the timer; each message of that timer then steers by the
 * autopilot and runs a tick. prepare_program_entry has to come first, because initialise_dialog
 * reads the tick period and the data folder it sets.
 */
#include "app/main_dialog.h"

#include "app/commands.h"
#include "app/flight_controls.h"
#include "app/position_source.h"
#include "app/tick_cycle.h"
#include "data/initial_state.h"
#include "data/waypoints.h"
#include "data/zones.h"
#include "platform/messages.h"
#include "sim/aircraft.h"
#include "sim/flight_phase.h"
#include "sim/logbook.h"
#include "view/canvas.h"
#include "view/view_state.h"

namespace {

// In milliseconds. A replay's clock advances by tick_period_ms / 1000 = 4 s a tick and the
// position stream makes 4 fixes a tick, so these have to change together.
constexpr int32_t tick_period = 4000;
constexpr int32_t start_pause_ms = 1000;
constexpr float start_map_width_nm = 8;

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

void use_logbook_file(const std::string& path) { use_logbook_at(path); }

void keep_no_logbook_entries() { keep_no_logbook(); }

std::string unwritten_logbook_report() {
    if (write_unwritten_entries()) return {};
    std::string report = "These logbook entries could not be written to " + logbook.path + ":\n";
    // Cut at the first carriage return, so that the entry's own line end does not add to the one
    // appended here; an entry without one is taken whole.
    for (const std::string& entry : logbook.unwritten) report += entry.substr(0, entry.find('\r')) + "\n";
    return report;
}

void initialise_dialog(platform::Window* window) {
    platform::pause_ms(start_pause_ms);
    dialog_surface = platform::window_surface(window);
    // For the creation message, setup_canvas ran before this surface was obtained, so the canvas
    // is given it here.
    canvas.target = dialog_surface;
    // A failed load is only told: after the box, initialisation goes on.
    if (!load_waypoints()) {
        const std::string text = named_data_folder.empty() ? "No waypoints" : "No waypoints in " + named_data_folder;
        platform::show_message_box(text, "Waypoint errors");
    }
    load_zones();
    // A replay starts where its flight starts, and reads no simul.txt.
    if (!place_at_first_recorded_fix()) load_initial_state();
    view.map_width_nm = start_map_width_nm;
    apply_map_width();
    fit_sky_and_ground(window);
    platform::start_timer(window, tick_timer_id, tick_period_ms);
    // Brings the first tick without waiting out the timer's first period.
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
            // The low 16 bits carry the command: 0x00010005 runs command 5.
            return run_command(window, static_cast<uint16_t>(word_parameter & 0xFFFF));
        case message::timer:
            if (word_parameter == tick_timer_id) steer_by_autopilot(window);
            return run_tick(window, word_parameter);
        case message::close:
            platform::stop_timer(window, tick_timer_id);
            platform::end_dialog(window, 0);
            return 1;
        // The sky and ground were already fitted to the new size above.
        case message::size:
            return 1;
        default:
            return 0;
    }
}
