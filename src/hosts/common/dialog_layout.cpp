/*
 * Converts the template's push buttons to pixel rectangles once, then searches that list in order
 * for a point or a control id. Both lookups read the one list kept by button_areas(), so a hit and
 * a reported rectangle always agree. A control that is hidden or disabled in the template never
 * enters the list and is found by neither.
 */
#include "hosts/common/dialog_layout.h"

#include "platform/dialog_1001.h"

namespace {

std::vector<ButtonArea> make_button_areas() {
    std::vector<ButtonArea> areas;
    for (const dialog_1001::Control& control : dialog_1001::controls) {
        if (control.kind != dialog_1001::ControlKind::push_button || !control.visible || !control.enabled) continue;
        // Position and size are converted apart, as the dialog manager does, so a right edge is
        // not always the converted sum.
        const int32_t left = dialog_1001::x_to_pixels(control.x);
        const int32_t top = dialog_1001::y_to_pixels(control.y);
        areas.push_back({control.id, control.text,
                         {left, top, left + dialog_1001::x_to_pixels(control.width),
                          top + dialog_1001::y_to_pixels(control.height)}});
    }
    return areas;
}

}  // namespace

WindowPlace dialog_place() { return {dialog_1001::x_to_pixels(dialog_1001::x), dialog_1001::y_to_pixels(dialog_1001::y)}; }

const std::vector<ButtonArea>& button_areas() {
    // Built on the first call and kept to the program's end, so the reference stays valid.
    static const std::vector<ButtonArea> areas = make_button_areas();
    return areas;
}

std::optional<uint16_t> button_at(int32_t x, int32_t y) {
    for (const ButtonArea& area : button_areas()) {
        // Half-open: with left 10 and right 60, x = 59 hits and x = 60 misses. Where areas
        // overlap, the earlier one in the template wins.
        if (x >= area.rect.left && x < area.rect.right && y >= area.rect.top && y < area.rect.bottom) {
            return area.control_id;
        }
    }
    return std::nullopt;
}

std::optional<platform::PixelRect> button_rect(uint16_t control_id) {
    for (const ButtonArea& area : button_areas()) {
        if (area.control_id == control_id) return area.rect;
    }
    return std::nullopt;
}
