/*
 * Keeps the dialog's controls in step with the picture's scale and carries out the host's own key
 * actions. The controls' places are recorded once, unscaled, and each later scale is computed from
 * those records, so they must be remembered before the first scaling. A size message fits the
 * picture first, then the controls, then tells the core. A scale step either resizes the window,
 * which comes back here as a size message, or does that fitting directly when the window is
 * already large enough.
 */
#include "hosts/win32/win32_scale.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "app/main_dialog.h"
#include "hosts/common/picture_scale.h"
#include "hosts/win32/win32_surface.h"
#include "hosts/win32/win32_time.h"
#include "platform/dialog_1001.h"
#include "platform/platform.h"

namespace {

// The template's controls where the dialog made them, to be moved and sized by the picture's
// scale, with their font as many times as large.
struct ControlPlace {
    HWND control;
    RECT rect;  // in the dialog's client area
};
struct ScaledControls {
    std::vector<ControlPlace> places;
    // The scale the controls have now; the recorded places stay at scale 1, so repeated steps add
    // up no error.
    int32_t scale = 1;
    HFONT font = nullptr;  // the dialog's font at the scale, when it is above 1
};
ScaledControls scaled_controls;

void release_scaled_font() {
    if (scaled_controls.font != nullptr) DeleteObject(scaled_controls.font);
    scaled_controls.font = nullptr;
}

void scale_controls(HWND dialog, int32_t scale) {
    if (scale == scaled_controls.scale) return;
    // The dialog's own font is never replaced, only that of its controls, so this gives the
    // unscaled font at any scale.
    const auto dialog_font = reinterpret_cast<HFONT>(SendMessageA(dialog, WM_GETFONT, 0, 0));
    HFONT font = dialog_font;
    LOGFONTA look{};
    if (scale > 1 && dialog_font != nullptr && GetObjectA(dialog_font, sizeof look, &look) != 0) {
        // A negative height stays negative and a width of 0 stays 0, the font mapper's default:
        // -11 and 0 at scale 2 give -22 and 0.
        look.lfHeight *= scale;
        look.lfWidth *= scale;
        font = CreateFontIndirectA(&look);
    }
    for (const ControlPlace& place : scaled_controls.places) {
        const RECT& r = place.rect;
        MoveWindow(place.control, r.left * scale, r.top * scale, (r.right - r.left) * scale, (r.bottom - r.top) * scale,
                   TRUE);
        if (font != nullptr) SendMessageA(place.control, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    }
    // Only now, since until the loop has run the controls still use the previous scaled font.
    release_scaled_font();
    // At scale 1 the font is the dialog's own, which must not be deleted here.
    if (font != dialog_font) scaled_controls.font = font;
    scaled_controls.scale = scale;
}

// The outer size of the dialog for a client area of that size.
SIZE frame_for(HWND dialog, PixelSize client) {
    RECT outer{0, 0, client.width, client.height};
    AdjustWindowRectEx(&outer, static_cast<DWORD>(GetWindowLongA(dialog, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongA(dialog, GWL_EXSTYLE)));
    return {outer.right - outer.left, outer.bottom - outer.top};
}

RECT work_area_of(HWND dialog) {
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    if (GetMonitorInfoA(MonitorFromWindow(dialog, MONITOR_DEFAULTTONEAREST), &monitor) == 0) {
        SystemParametersInfoA(SPI_GETWORKAREA, 0, &monitor.rcWork, 0);
    }
    return monitor.rcWork;
}

}  // namespace

void remember_the_dialogs_controls(HWND dialog) {
    scaled_controls = ScaledControls{};
    for (const dialog_1001::Control& control : dialog_1001::controls) {
        HWND child = GetDlgItem(dialog, control.id);
        if (child == nullptr) continue;
        RECT rect{};
        GetWindowRect(child, &rect);
        // The rectangle is passed as two points, from screen to client coordinates.
        MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rect), 2);
        scaled_controls.places.push_back({child, rect});
    }
}

void release_scaled_controls() { release_scaled_font(); }

void fit_dialog_to_client_area(HWND dialog, WPARAM size_kind, LPARAM size) {
    const bool changed = fit_dialog_picture(dialog);
    // Reads the scale that the line before has just set, so the order matters.
    scale_controls(dialog, dialog_picture_scale());
    if (changed) InvalidateRect(dialog, nullptr, TRUE);
    main_dialog_proc(reinterpret_cast<platform::Window*>(dialog), WM_SIZE, size_kind, size);
}

bool keep_to_created_size(HWND dialog, MINMAXINFO& sizes) {
    const std::optional<PixelSize> created = dialog_created_size(dialog);
    if (!created) return false;
    const SIZE smallest = frame_for(dialog, *created);
    sizes.ptMinTrackSize = {smallest.cx, smallest.cy};
    return true;
}

void take_host_action(HWND dialog, HostAction action) {
    if (action == HostAction::show_keys) {
        platform::show_message_box(keys_box_text(), keys_box_caption);
        return;
    }
    const std::optional<PixelSize> created = dialog_created_size(dialog);
    if (!created) return;
    RECT client{};
    GetClientRect(dialog, &client);
    const RECT work = work_area_of(dialog);
    // An empty client area leaves the borders and caption alone: a 1920 x 1040 work area with a 16
    // x 39 frame has room for 1904 x 1001.
    const SIZE frame = frame_for(dialog, {0, 0});
    const int32_t largest =
        fitting_scale(*created, {work.right - work.left - frame.cx, work.bottom - work.top - frame.cy});
    if (!take_scale_step(action, dialog_picture_scale(), largest)) {
        MessageBeep(MB_OK);
        return;
    }
    show_window_title(dialog);
    const int32_t chosen = picture_scale.chosen;
    const PixelSize needed{created->width * chosen, created->height * chosen};
    if (needed.width > client.right || needed.height > client.bottom) {
        // Grown to hold the picture, and moved as far as it takes to stay on the work area; the
        // picture takes its scale with the size.
        const SIZE outer = frame_for(dialog, {std::max<int32_t>(needed.width, client.right),
                                              std::max<int32_t>(needed.height, client.bottom)});
        RECT place{};
        GetWindowRect(dialog, &place);
        // With a work area from 0 to 1920 and an outer width of 1216, a left edge at 900 moves to
        // 704. The outer maximum wins when the window is too wide, keeping its left edge in view.
        const LONG left = std::max(work.left, std::min<LONG>(place.left, work.right - outer.cx));
        const LONG top = std::max(work.top, std::min<LONG>(place.top, work.bottom - outer.cy));
        SetWindowPos(dialog, nullptr, left, top, outer.cx, outer.cy, SWP_NOZORDER | SWP_NOACTIVATE);
        return;
    }
    // The window keeps its size, so no size message will come.
    fit_dialog_to_client_area(dialog, IsZoomed(dialog) ? SIZE_MAXIMIZED : SIZE_RESTORED,
                              MAKELPARAM(client.right, client.bottom));
    show_drawn_picture(dialog);
}
