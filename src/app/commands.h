// The dialog's commands, one row each: the word that names it in a headless events file, its
// control id, whether it asks for a file (the headless script gives the open-file dialog's answer
// as its argument), what it does in a line of help, and its handler. The dialog's dispatch, the
// headless events, the desktop keys and the help texts all read this table.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/messages.h"
#include "platform/platform.h"

// Commands that no control of the template gives: the desktop programs' keys, the headless
// program's scripted events and the autopilot send them. (The template's controls are in
// platform/messages.h.)
namespace control {
constexpr uint16_t speed_up = 4101;    // ground speed + 10 kt
constexpr uint16_t speed_down = 4102;  // ground speed - 10 kt, not below 0
constexpr uint16_t climb = 4103;       // altitude + 100 ft
constexpr uint16_t descend = 4104;     // altitude - 100 ft, not below 0
constexpr uint16_t autopilot = 4105;   // the autopilot on or off
constexpr uint16_t airspace_info = 4106;  // the line of the airspace ahead shown or not
}  // namespace control

// The line of the airspace ahead is drawn at every tick (layers/airspace_info_layer.h); off at the
// start. Written by its command.
extern bool airspace_info_shown;

struct Command {
    std::string_view name;  // the headless event: "zoom-in"
    uint16_t control_id;
    std::string_view argument;  // "PATH" for a command that asks for a file, else empty
    std::string_view help;
    // Carries the command out; its result is the dialog procedure's (1: handled by the dialog).
    int32_t (*carry_out)(platform::Window* window);
};

std::span<const Command> commands();
const Command* command_named(std::string_view name);
const Command* command_of(uint16_t control_id);

// The command of the control id, carried out; 0 for an id that is no command (the hidden edit
// fields and the static texts).
int32_t run_command(platform::Window* window, uint16_t control_id);

// The route file of the path loaded as the Route button loads the file picked: the route flown
// until then is dropped, and a route that cannot be used is told in the button's boxes.
void load_route_from(const std::string& path);
