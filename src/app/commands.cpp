// The table of the dialog's commands and the handlers of those that are the dialog's own: zoom,
// the Route button and the hidden OK command. The pilot's controls are in flight_controls.cpp.
#include "app/commands.h"

#include <algorithm>
#include <optional>
#include <string>

#include "app/flight_controls.h"
#include "app/position_source.h"
#include "data/route.h"
#include "view/view_state.h"

namespace {

// Zooming in stops at this map width.
constexpr float narrowest_map_width_nm = 0.5f;
// Zooming out stops at this map width, 2^127 NM, 124 doublings of the start width: one more would
// be beyond the largest float. Every value of the view stays finite here, since each is at most
// the width itself (the view window a sixtieth of it, the perspective depth 0.01336 of it, the
// zone layer's half width 0.00835 of it; the aircraft symbol and the track marks are parts of
// those); the map width readout shows the largest 32-bit integer from 2^31 NM on.
constexpr float widest_map_width_nm = 0x1p127f;

// The open-file dialog of the Route button.
constexpr std::string_view route_dialog_title = "Open Route File";
constexpr std::string_view route_filter_label = ".txt";
constexpr std::string_view route_filter_pattern = "B*.txt";  // route files are named B...txt

int32_t zoom_out(platform::Window*) {
    if (view.map_width_nm < widest_map_width_nm) view.map_width_nm = static_cast<float>(double(view.map_width_nm) * 2);
    apply_map_width();
    return 0;
}

int32_t zoom_in(platform::Window*) {
    if (view.map_width_nm > narrowest_map_width_nm) view.map_width_nm = static_cast<float>(view.map_width_nm / 2.0);
    apply_map_width();
    return 0;
}

void tell_no_route() { platform::show_message_box("No route", "Route error"); }

int32_t pick_route(platform::Window* window) {
    // While the dialog is open the ticks go on, and show that no route is flown.
    route.loaded = false;
    const std::optional<std::string> path =
        platform::ask_open_file(window, route_dialog_title, route_filter_label, route_filter_pattern);
    if (!path) {
        tell_no_route();
    } else {
        load_route_from(*path);
    }
    return 1;
}

// Shows from the next tick, as a zoom does.
int32_t toggle_airspace_info(platform::Window*) {
    airspace_info_shown = !airspace_info_shown;
    return 0;
}

int32_t end_with_ok(platform::Window* window) {
    platform::end_dialog(window, 1);
    return 1;
}

// The pilot's controls: each shows at once in the readouts, and is not the dialog's to handle.
template <void (*control)()>
int32_t pilot(platform::Window*) {
    control();
    return 0;
}

// A control that steers the aircraft: given by the pilot (a key, a button, an event), it takes over
// from a replay or a followed receiver first; the autopilot's own presses never do.
template <void (*control)()>
int32_t steering(platform::Window* window) {
    if (!autopilot.pressing) take_over_from_source();
    return pilot<control>(window);
}

constexpr Command command_table[] = {
    {"zoom-out", control::zoom_out, "", "zoom out: the map twice as wide, up to 2^127 NM (the -- button)", zoom_out},
    {"zoom-in", control::zoom_in, "", "zoom in: the map half as wide, down to 0.5 NM (the + button)", zoom_in},
    {"left", control::turn_left, "", "turn left 3 degrees (the < button)", steering<turn_left>},
    {"right", control::turn_right, "", "turn right 4 degrees (the > button)", steering<turn_right>},
    {"speed-up", control::speed_up, "", "ground speed + 10 kt", steering<speed_up>},
    {"speed-down", control::speed_down, "", "ground speed - 10 kt, not below 0", steering<speed_down>},
    {"climb", control::climb, "", "altitude + 100 ft", steering<climb>},
    {"descend", control::descend, "", "altitude - 100 ft, not below 0", steering<descend>},
    {"autopilot", control::autopilot, "",
     "the autopilot on or off: it flies the loaded route once the aircraft is airborne", pilot<toggle_autopilot>},
    {"airspace-info", control::airspace_info, "",
     "the airspace ahead on or off: the zone the aircraft is in, or the next one on its track",
     toggle_airspace_info},
    {"route", control::route, "PATH", "the Route button: pick a route file (B*.txt) and fly it; cancelled, no route",
     pick_route},
    {"ok", control::ok, "", "the hidden OK command: the program ends with exit status 1", end_with_ok},
};

}  // namespace

std::span<const Command> commands() { return command_table; }

const Command* command_named(std::string_view name) {
    const auto found = std::find_if(std::begin(command_table), std::end(command_table),
                                    [&](const Command& command) { return command.name == name; });
    return found == std::end(command_table) ? nullptr : found;
}

const Command* command_of(uint16_t control_id) {
    const auto found = std::find_if(std::begin(command_table), std::end(command_table),
                                    [&](const Command& command) { return command.control_id == control_id; });
    return found == std::end(command_table) ? nullptr : found;
}

int32_t run_command(platform::Window* window, uint16_t control_id) {
    const Command* command = command_of(control_id);
    return command == nullptr ? 0 : command->carry_out(window);
}

void load_route_from(const std::string& path) {
    route.loaded = false;
    if (!load_route(path)) tell_no_route();
}
