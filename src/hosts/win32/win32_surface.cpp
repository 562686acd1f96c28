// The drawing surface on Windows: the window's device context, with every operation one GDI call.
// The handles of the platform interface are the GDI handles themselves.
#include "hosts/win32/win32_surface.h"

#include <windows.h>

#include <cstdio>
#include <map>
#include <string>

#include "platform/platform.h"

namespace {

HDC dc_of(platform::Surface* surface) { return reinterpret_cast<HDC>(surface); }
HPEN pen_of(platform::Pen* pen) { return reinterpret_cast<HPEN>(pen); }
HBRUSH brush_of(platform::Brush* brush) { return reinterpret_cast<HBRUSH>(brush); }

struct GdiReleases {
    // The device context each pen was last selected into, to check before the pen is deleted:
    // Wine accepts the deletion of a selected pen and defers it, where Windows refuses it.
    std::map<HPEN, HDC> pen_device_contexts;
    int32_t failures = 0;
};
GdiReleases gdi_releases;

// Told, not fatal: the picture goes on as long as the system lets it, and the tests that run the
// programs read standard error.
void report_release_failure(const char* what) {
    ++gdi_releases.failures;
    std::fprintf(stderr, "simulator_pc: a GDI %s could not be released\n", what);
}

}  // namespace

int32_t gdi_release_failures() { return gdi_releases.failures; }

namespace platform {

Pen* create_pen(int32_t width, uint32_t colour) {
    return reinterpret_cast<Pen*>(CreatePen(PS_SOLID, width, static_cast<COLORREF>(colour)));
}

Brush* create_brush(uint32_t colour) {
    return reinterpret_cast<Brush*>(CreateSolidBrush(static_cast<COLORREF>(colour)));
}

void delete_pen(Pen* pen) {
    if (pen == nullptr) return;
    const auto selected = gdi_releases.pen_device_contexts.find(pen_of(pen));
    if (selected != gdi_releases.pen_device_contexts.end()) {
        const bool still_selected = GetCurrentObject(selected->second, OBJ_PEN) == pen_of(pen);
        gdi_releases.pen_device_contexts.erase(selected);
        // Windows would refuse the deletion and keep the pen.
        if (still_selected) {
            report_release_failure("pen still selected into its device context");
            return;
        }
    }
    if (DeleteObject(pen_of(pen)) == 0) report_release_failure("pen");
}

void delete_brush(Brush* brush) {
    if (brush != nullptr && DeleteObject(brush_of(brush)) == 0) report_release_failure("brush");
}

void select_pen(Surface* surface, Pen* pen) {
    if (surface == nullptr || pen == nullptr) return;
    const HGDIOBJ replaced = SelectObject(dc_of(surface), pen_of(pen));
    gdi_releases.pen_device_contexts.erase(static_cast<HPEN>(replaced));
    gdi_releases.pen_device_contexts[pen_of(pen)] = dc_of(surface);
}

void set_raster_mode(Surface* surface, RasterMode mode) {
    if (surface != nullptr) SetROP2(dc_of(surface), mode == RasterMode::mask ? R2_MASKPEN : R2_COPYPEN);
}

void move_to(Surface* surface, int32_t x, int32_t y) {
    if (surface != nullptr) MoveToEx(dc_of(surface), x, y, nullptr);
}

void line_to(Surface* surface, int32_t x, int32_t y) {
    if (surface != nullptr) LineTo(dc_of(surface), x, y);
}

void fill_rect(Surface* surface, const PixelRect& rect, Brush* brush) {
    if (surface == nullptr || brush == nullptr) return;
    const RECT area{rect.left, rect.top, rect.right, rect.bottom};
    FillRect(dc_of(surface), &area, brush_of(brush));
}

void draw_text(Surface* surface, int32_t x, int32_t y, std::string_view text) {
    if (surface == nullptr) return;
    const std::string line(text);
    ExtTextOutA(dc_of(surface), x, y, 0, nullptr, line.c_str(), static_cast<UINT>(line.size()), nullptr);
}

}  // namespace platform
