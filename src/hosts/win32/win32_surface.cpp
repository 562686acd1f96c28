// The drawing surface on Windows: the dialog's picture, a bitmap in a memory device context with
// every operation one GDI call, shown on the dialog at the picture's scale. The handles of the
// platform interface are the GDI handles themselves.
#include "hosts/win32/win32_surface.h"

#include <windows.h>

#include <algorithm>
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

// The dialog's picture: what the core draws, at the size of the client area it sees.
struct DialogPicture {
    HWND dialog = nullptr;
    PixelSize created;  // the dialog's client area when the picture was made
    PixelSize size;     // the bitmap's, the core's client area
    int32_t scale = 1;
    HDC memory = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ first_bitmap = nullptr;  // the memory device context's own, selected back before a release
};
DialogPicture picture;

PixelSize client_size(HWND dialog) {
    RECT client{};
    GetClientRect(dialog, &client);
    return {client.right - client.left, client.bottom - client.top};
}

void fill_with_dialog_colour(HDC target, const RECT& area) {
    if (area.right > area.left && area.bottom > area.top) FillRect(target, &area, GetSysColorBrush(COLOR_3DFACE));
}

// A bitmap of the size in the picture's device context, holding what the one before held where the
// two overlap, the rest in the dialog's colour.
void make_bitmap(PixelSize size) {
    HDC screen = GetDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, std::max(size.width, 1), std::max(size.height, 1));
    ReleaseDC(nullptr, screen);
    if (bitmap == nullptr) return;
    HDC filling = CreateCompatibleDC(picture.memory);
    const HGDIOBJ filling_first = SelectObject(filling, bitmap);
    fill_with_dialog_colour(filling, {0, 0, size.width, size.height});
    if (picture.bitmap != nullptr) {
        BitBlt(filling, 0, 0, std::min(size.width, picture.size.width), std::min(size.height, picture.size.height),
               picture.memory, 0, 0, SRCCOPY);
    }
    SelectObject(filling, filling_first);
    DeleteDC(filling);
    SelectObject(picture.memory, bitmap);
    if (picture.bitmap != nullptr && DeleteObject(picture.bitmap) == 0) report_release_failure("bitmap");
    picture.bitmap = bitmap;
    picture.size = size;
}

}  // namespace

int32_t gdi_release_failures() { return gdi_releases.failures; }

platform::Surface* dialog_picture(HWND dialog) {
    if (picture.dialog != dialog) {
        release_dialog_picture();
        picture.dialog = dialog;
        picture.created = client_size(dialog);
        picture.scale = 1;
        picture.memory = CreateCompatibleDC(nullptr);
        picture.first_bitmap = GetCurrentObject(picture.memory, OBJ_BITMAP);
        make_bitmap(picture.created);
        // What is drawn is gathered into one rectangle, the part of the picture to show.
        SetBoundsRect(picture.memory, nullptr, DCB_ENABLE | DCB_RESET);
    }
    return reinterpret_cast<platform::Surface*>(picture.memory);
}

platform::PixelRect dialog_picture_rect(HWND dialog) {
    if (picture.dialog == dialog) return {0, 0, picture.size.width, picture.size.height};
    const PixelSize client = client_size(dialog);
    return {0, 0, client.width, client.height};
}

std::optional<PixelSize> dialog_created_size(HWND dialog) {
    if (picture.dialog != dialog) return std::nullopt;
    return picture.created;
}

int32_t dialog_picture_scale() { return picture.scale; }

bool fit_dialog_picture(HWND dialog) {
    if (picture.dialog != dialog) return false;
    const PixelSize client = client_size(dialog);
    // A minimised dialog has no client area: the picture waits for it to come back.
    if (client.width == 0 || client.height == 0) return false;
    const int32_t scale = scale_in_use(picture.created, client);
    const PixelSize size = core_size(client, scale);
    const bool changed = scale != picture.scale || size.width != picture.size.width || size.height != picture.size.height;
    picture.scale = scale;
    if (size.width != picture.size.width || size.height != picture.size.height) make_bitmap(size);
    return changed;
}

void show_drawn_picture(HWND dialog) {
    if (picture.dialog != dialog || picture.memory == nullptr) return;
    RECT drawn{};
    if ((GetBoundsRect(picture.memory, &drawn, DCB_RESET) & DCB_SET) == 0) return;
    drawn.left = std::max<LONG>(drawn.left, 0);
    drawn.top = std::max<LONG>(drawn.top, 0);
    drawn.right = std::min<LONG>(drawn.right, picture.size.width);
    drawn.bottom = std::min<LONG>(drawn.bottom, picture.size.height);
    if (drawn.right <= drawn.left || drawn.bottom <= drawn.top) return;
    HDC target = GetDC(dialog);
    const int32_t s = picture.scale;
    SetStretchBltMode(target, COLORONCOLOR);
    StretchBlt(target, drawn.left * s, drawn.top * s, (drawn.right - drawn.left) * s, (drawn.bottom - drawn.top) * s,
               picture.memory, drawn.left, drawn.top, drawn.right - drawn.left, drawn.bottom - drawn.top, SRCCOPY);
    ReleaseDC(dialog, target);
}

void paint_dialog_picture(HWND dialog, HDC target) {
    const PixelSize client = client_size(dialog);
    if (picture.dialog != dialog || picture.memory == nullptr) {
        fill_with_dialog_colour(target, {0, 0, client.width, client.height});
        return;
    }
    const int32_t s = picture.scale;
    const PixelSize shown{picture.size.width * s, picture.size.height * s};
    SetStretchBltMode(target, COLORONCOLOR);
    StretchBlt(target, 0, 0, shown.width, shown.height, picture.memory, 0, 0, picture.size.width, picture.size.height,
               SRCCOPY);
    fill_with_dialog_colour(target, {shown.width, 0, client.width, client.height});
    fill_with_dialog_colour(target, {0, shown.height, shown.width, client.height});
}

void release_dialog_picture() {
    if (picture.memory != nullptr) {
        SelectObject(picture.memory, picture.first_bitmap);
        if (DeleteDC(picture.memory) == 0) report_release_failure("device context");
    }
    if (picture.bitmap != nullptr && DeleteObject(picture.bitmap) == 0) report_release_failure("bitmap");
    picture = DialogPicture{};
}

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
