// The window messages and control ids that the main dialog dispatches on. They are the Windows
// values, so one dialog procedure runs under the real dialog manager and under our own hosts.
#pragma once

#include <cstdint>

namespace message {
constexpr uint32_t size = 0x0005;
constexpr uint32_t close = 0x0010;
constexpr uint32_t init_dialog = 0x0110;
constexpr uint32_t command = 0x0111;
constexpr uint32_t timer = 0x0113;
}  // namespace message

// Controls of dialog template 1001.
namespace control {
constexpr uint16_t ok = 1;               // hidden
constexpr uint16_t edit = 4001;          // hidden
constexpr uint16_t start = 4002;         // hidden and disabled
constexpr uint16_t route = 4003;
constexpr uint16_t latitude_text = 4004;
constexpr uint16_t longitude_text = 4005;
constexpr uint16_t zoom_out = 4006;
constexpr uint16_t zoom_in = 4007;
constexpr uint16_t turn_left = 4008;
constexpr uint16_t edit_2 = 4009;        // hidden
constexpr uint16_t turn_right = 4010;
// The commands that no control gives are with the table of commands, app/commands.h.
}  // namespace control

// The one timer of the dialog: the tick.
constexpr uint32_t tick_timer_id = 1;
