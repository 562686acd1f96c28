#include "app/flight_controls.h"

#include <cmath>

#include "data/route.h"
#include "data/waypoints.h"
#include "layers/aircraft_symbol.h"
#include "platform/messages.h"
#include "sim/aircraft.h"
#include "sim/flight_phase.h"

namespace {

// A left turn is 3 degrees and a right turn 4, each converted with the program's own pi.
constexpr double left_turn_deg = 3;
constexpr double right_turn_deg = 4;
constexpr double left_turn_rad = 0.05235983333333333;   // 3 * 3.14159 / 180
constexpr double right_turn_rad = 0.0698131111111111;   // 4 * 3.14159 / 180
// The track wraps at this value, not at two pi.
constexpr double track_wrap_rad = 6.28;

constexpr double speed_step_kt = 10;
constexpr double altitude_step_ft = 100;

// A standard-rate turn: 3 degrees a second, so 12 degrees in one 4-second tick.
constexpr double standard_rate_deg_per_s = 3;

// The value after a step, never pushed below zero by a step down; a value that already was below
// zero (as a data file may give it) is not raised by one either.
float stepped(float value, double step) {
    const double changed = double(value) + step;
    if (changed >= 0 || step >= 0) return static_cast<float>(changed);
    return value < 0 ? value : 0.0f;
}

// The turn from the current track to the bearing, right positive, within half a circle either way.
double turn_to(double bearing_rad) {
    constexpr double circle = 2 * 3.14159265358979323846;
    double turn = std::fmod(bearing_rad - aircraft.track_rad, circle);
    if (turn > circle / 2) turn -= circle;
    if (turn <= -circle / 2) turn += circle;
    return turn;
}

// Whether the turn still asks for a press of the button of that direction: more than half its step.
bool wants_press(bool right, double turn) { return right ? turn > right_turn_rad / 2 : turn < -left_turn_rad / 2; }

// The presses of a turn button that one tick's standard-rate turn takes.
int presses_per_tick(double step_deg) {
    return static_cast<int>(standard_rate_deg_per_s * tick_period_ms / 1000 / step_deg);
}

}  // namespace

void turn_left() {
    aircraft.track_rad = static_cast<float>(double(aircraft.track_rad) - left_turn_rad);
    if (aircraft.track_rad < 0) aircraft.track_rad = static_cast<float>(aircraft.track_rad + track_wrap_rad);
    draw_readouts();
}

void turn_right() {
    aircraft.track_rad = static_cast<float>(double(aircraft.track_rad) + right_turn_rad);
    if (aircraft.track_rad > track_wrap_rad) aircraft.track_rad = static_cast<float>(aircraft.track_rad - track_wrap_rad);
    draw_readouts();
}

void speed_up() {
    aircraft.ground_speed_kt = stepped(aircraft.ground_speed_kt, speed_step_kt);
    draw_readouts();
}

void speed_down() {
    aircraft.ground_speed_kt = stepped(aircraft.ground_speed_kt, -speed_step_kt);
    draw_readouts();
}

void climb() {
    aircraft.altitude_ft = stepped(aircraft.altitude_ft, altitude_step_ft);
    draw_readouts();
}

void descend() {
    aircraft.altitude_ft = stepped(aircraft.altitude_ft, -altitude_step_ft);
    draw_readouts();
}

void toggle_autopilot() { autopilot.engaged = !autopilot.engaged; }

void steer_by_autopilot(platform::Window* window) {
    if (!autopilot.engaged || !route.loaded || !airborne) return;
    // A route of one entry has its one waypoint to fly to.
    const int32_t entry = route.active_entry < route.count ? route.active_entry : route.count - 1;
    const Waypoint& target = waypoint_table.entries[route.waypoint_index[entry]];
    const float east = static_cast<float>((double(target.longitude) - aircraft.longitude) * aircraft.cos_lat);
    const float north = static_cast<float>(double(target.latitude) - aircraft.latitude);
    const double bearing = bearing_from_components(east, north);

    // The direction is chosen once a tick, for a turn of more than half a step, so that the
    // autopilot never presses left and right in one tick; it stops within half a step.
    const double turn = turn_to(bearing);
    const bool right = wants_press(true, turn);
    if (!right && !wants_press(false, turn)) return;
    const uint16_t button = right ? control::turn_right : control::turn_left;
    const int presses = presses_per_tick(right ? right_turn_deg : left_turn_deg);
    autopilot.pressing = true;
    for (int press = 0; press < presses; ++press) {
        platform::send_command(window, button);
        if (!wants_press(right, turn_to(bearing))) break;
    }
    autopilot.pressing = false;
}
