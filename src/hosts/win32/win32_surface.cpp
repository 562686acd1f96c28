// The drawing surface on Windows: the window's device context, with every operation one GDI call.
// The handles of the platform interface are the GDI handles themselves.
#include <windows.h>

#include <string>

#include "platform/platform.h"

namespace {

HDC dc_of(platform::Surface* surface) { return reinterpret_cast<HDC>(surface); }
HPEN pen_of(platform::Pen* pen) { return reinterpret_cast<HPEN>(pen); }
HBRUSH brush_of(platform::Brush* brush) { return reinterpret_cast<HBRUSH>(brush); }

}  // namespace

namespace platform {

Pen* create_pen(int32_t width, uint32_t colour) {
    return reinterpret_cast<Pen*>(CreatePen(PS_SOLID, width, static_cast<COLORREF>(colour)));
}

Brush* create_brush(uint32_t colour) {
    return reinterpret_cast<Brush*>(CreateSolidBrush(static_cast<COLORREF>(colour)));
}

void delete_pen(Pen* pen) {
    if (pen != nullptr) DeleteObject(pen_of(pen));
}

void delete_brush(Brush* brush) {
    if (brush != nullptr) DeleteObject(brush_of(brush));
}

void select_pen(Surface* surface, Pen* pen) {
    if (surface != nullptr && pen != nullptr) SelectObject(dc_of(surface), pen_of(pen));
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
