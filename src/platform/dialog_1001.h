// Dialog template 1001, the main window: one table that every host lays its window out from and
// that the Windows resource script is written from. Places and sizes are in dialog units.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/messages.h"

namespace dialog_1001 {

enum class ControlKind { push_button, edit_field, static_text };

struct Control {
    uint16_t id;
    ControlKind kind;
    std::string_view text;
    int32_t x, y, width, height;
    bool visible;
    bool enabled;
};

struct Font {
    int32_t point_size;
    std::string_view typeface;
    int32_t weight;
    bool italic;
    int32_t character_set;
};

constexpr int32_t template_id = 1001;
constexpr int32_t icon_id = 8001;

constexpr std::string_view caption = "Simulator_PC Program";
constexpr std::string_view window_class = "SimulatoClass";
constexpr int32_t x = 6, y = 18, width = 160, height = 166;
// WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX |
// DS_MODALFRAME | DS_SETFONT | DS_FIXEDSYS | DS_3DLOOK
constexpr uint32_t style = 0x10CF00CC;
constexpr uint32_t extended_style = 0;
constexpr Font font{8, "MS Shell Dlg", 0, false, 1};

// In template order, which is also the tab order.
constexpr std::array<Control, 11> controls{{
    {control::ok, ControlKind::push_button, "OK", 72, 68, 45, 15, false, true},
    {control::edit, ControlKind::edit_field, "Edit", 4, 88, 120, 20, false, true},
    {control::start, ControlKind::push_button, "Start", 0, 40, 24, 12, false, false},
    {control::route, ControlKind::push_button, "Route", 0, 56, 24, 12, true, true},
    {control::latitude_text, ControlKind::static_text, "LA 00 00", 0, 156, 32, 8, true, true},
    {control::longitude_text, ControlKind::static_text, "LO 00 00", 120, 156, 32, 8, true, true},
    {control::zoom_out, ControlKind::push_button, "--", 0, 0, 12, 12, true, true},
    {control::zoom_in, ControlKind::push_button, "+", 148, 0, 12, 12, true, true},
    {control::turn_left, ControlKind::push_button, "<", 60, 152, 16, 14, true, true},
    {control::edit_2, ControlKind::edit_field, "Edit", 104, 128, 40, 12, false, true},
    {control::turn_right, ControlKind::push_button, ">", 84, 152, 16, 14, true, true},
}};

// Window styles of a control as the Windows resource script gives them: every control is a child
// with the tab-stop style, the static texts have the group style instead; edit fields have a
// border and scroll horizontally by themselves.
constexpr uint32_t control_style(const Control& control) {
    constexpr uint32_t ws_child = 0x40000000, ws_visible = 0x10000000, ws_disabled = 0x08000000;
    constexpr uint32_t ws_border = 0x00800000, ws_group = 0x00020000, ws_tabstop = 0x00010000;
    constexpr uint32_t es_autohscroll = 0x0080;
    uint32_t style_bits = ws_child;
    if (control.visible) style_bits |= ws_visible;
    if (!control.enabled) style_bits |= ws_disabled;
    switch (control.kind) {
        case ControlKind::push_button: style_bits |= ws_tabstop; break;
        case ControlKind::edit_field: style_bits |= ws_tabstop | ws_border | es_autohscroll; break;
        case ControlKind::static_text: style_bits |= ws_group; break;
    }
    return style_bits;
}

// Dialog units to pixels with the dialog font's base units at 96 dots per inch (6 across, 13 down
// for 8 point "MS Shell Dlg"), rounded half away from zero as the dialog manager does.
constexpr int32_t base_unit_x = 6;
constexpr int32_t base_unit_y = 13;

constexpr int32_t mul_div(int32_t value, int32_t numerator, int32_t denominator) {
    const int64_t product = int64_t{value} * numerator;
    const int64_t half = denominator / 2;
    return static_cast<int32_t>(product >= 0 ? (product + half) / denominator : (product - half) / denominator);
}
constexpr int32_t x_to_pixels(int32_t x_dlu) { return mul_div(x_dlu, base_unit_x, 4); }
constexpr int32_t y_to_pixels(int32_t y_dlu) { return mul_div(y_dlu, base_unit_y, 8); }

constexpr int32_t client_width_px = x_to_pixels(width);
constexpr int32_t client_height_px = y_to_pixels(height);

}  // namespace dialog_1001
