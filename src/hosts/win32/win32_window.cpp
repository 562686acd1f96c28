// The window services on Windows: the dialog window is the HWND itself, and every service is the
// Windows call of the same purpose; the core draws on the dialog's picture (win32_surface.h). The
// timer and the title, which follow the time as it runs, are in win32_time.cpp.
#include <windows.h>
#include <commdlg.h>

#include <string>
#include <vector>

#include "hosts/win32/win32_surface.h"
#include "platform/messages.h"
#include "platform/platform.h"

// The dialog procedure dispatches on our own copies of the message numbers.
static_assert(message::size == WM_SIZE && message::close == WM_CLOSE && message::init_dialog == WM_INITDIALOG &&
              message::command == WM_COMMAND && message::timer == WM_TIMER);

namespace {

HWND hwnd_of(platform::Window* window) { return reinterpret_cast<HWND>(window); }

// Room for any path the file dialog can give, long paths included.
constexpr DWORD path_buffer_length = 32768;

}  // namespace

namespace platform {

PixelRect client_rect(Window* window) { return dialog_picture_rect(hwnd_of(window)); }

Surface* window_surface(Window* window) { return dialog_picture(hwnd_of(window)); }

void post_timer_message(Window* window, uint32_t timer_id) { PostMessageA(hwnd_of(window), WM_TIMER, timer_id, 0); }

void end_dialog(Window* window, int32_t result) { EndDialog(hwnd_of(window), result); }

void send_command(Window* window, uint16_t control_id) {
    SendMessageA(hwnd_of(window), WM_COMMAND, MAKEWPARAM(control_id, 0), 0);
}

void show_message_box(std::string_view text, std::string_view caption) {
    const std::string text_line(text);
    const std::string caption_line(caption);
    MessageBoxA(nullptr, text_line.c_str(), caption_line.c_str(), MB_OK);
}

std::optional<std::string> ask_open_file(Window* owner, std::string_view title, std::string_view filter_label,
                                         std::string_view filter_pattern) {
    // One filter: its label and its pattern, each ended by a NUL, and a NUL after the last.
    std::string filter;
    filter.append(filter_label).push_back('\0');
    filter.append(filter_pattern).push_back('\0');
    filter.push_back('\0');
    const std::string title_line(title);
    std::vector<char> path(path_buffer_length, '\0');

    OPENFILENAMEA dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = hwnd_of(owner);
    dialog.lpstrFilter = filter.c_str();
    dialog.nFilterIndex = 0;  // with no custom filter: the first
    dialog.lpstrFile = path.data();
    dialog.nMaxFile = path_buffer_length;
    dialog.lpstrTitle = title_line.c_str();
    dialog.Flags = OFN_EXPLORER;
    if (GetOpenFileNameA(&dialog) == 0) return std::nullopt;
    return std::string(path.data());
}

void pause_ms(int32_t milliseconds) { Sleep(milliseconds > 0 ? static_cast<DWORD>(milliseconds) : 0); }

}  // namespace platform
