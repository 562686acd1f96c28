// Where the controls of dialog template 1001 lie in the client area, in pixels, and which of them
// a pointer position falls on. The desktop host has no child windows: the map covers the whole
// client area and the buttons are areas over it.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/platform.h"

struct ButtonArea {
    uint16_t control_id;
    std::string_view text;
    platform::PixelRect rect;  // left and top inside, right and bottom outside
};

// The template's position of the dialog, in pixels from the screen's top-left corner.
struct WindowPlace {
    int32_t x;
    int32_t y;
};
WindowPlace dialog_place();

// The push buttons that are visible and enabled, in template order: the ones a click can press.
const std::vector<ButtonArea>& button_areas();

// The button under the pixel (x, y), if any.
std::optional<uint16_t> button_at(int32_t x, int32_t y);

// The area of a button by its control id; nothing for a control that cannot be pressed.
std::optional<platform::PixelRect> button_rect(uint16_t control_id);
