#include "hosts/headless/headless_window.h"

#include <chrono>
#include <cstdio>
#include <thread>

#include "app/main_dialog.h"
#include "hosts/headless/terminal_text.h"
#include "platform/messages.h"
#include "surface/raster_surface.h"

namespace platform {

namespace {
// Message boxes have no owner window; the one window of the run is where they are traced.
Window* the_window = nullptr;
}  // namespace

void set_message_window(Window* window) { the_window = window; }

PixelRect client_rect(Window* window) { return PixelRect{0, 0, window->client_width, window->client_height}; }

Surface* window_surface(Window* window) { return window->surface; }

void start_timer(Window* window, uint32_t, int32_t) { window->timer_running = true; }

void stop_timer(Window* window, uint32_t) { window->timer_running = false; }

void post_timer_message(Window* window, uint32_t) { ++window->posted_timer_messages; }

void end_dialog(Window* window, int32_t result) {
    if (!window->dialog_result) window->dialog_result = result;
}

void send_command(Window* window, uint16_t control_id) {
    if (window->trace != nullptr) std::fprintf(window->trace, "command %u\n", unsigned(control_id));
    main_dialog_proc(window, message::command, control_id, 0);
}

void show_message_box(std::string_view text, std::string_view caption) {
    print_error_line("message: " + std::string(caption) + ": " + std::string(text));
    if (the_window != nullptr && the_window->trace != nullptr) {
        std::fprintf(the_window->trace, "message %s %s\n", raster::trace_quoted(caption).c_str(),
                     raster::trace_quoted(text).c_str());
    }
}

std::optional<std::string> ask_open_file(Window* owner, std::string_view, std::string_view, std::string_view) {
    std::optional<std::string> answer = std::move(owner->open_file_answer);
    owner->open_file_answer.reset();
    return answer;
}

// The virtual clock does not wait; a run in real time waits as a window does.
void pause_ms(int32_t milliseconds) {
    if (the_window != nullptr && the_window->real_time && milliseconds > 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    }
}

// There is no title to show it in: standard error tells, once when it changes.
void show_logbook_notice(Window*, std::string_view notice) {
    print_error_line(notice.empty() ? std::string("logbook: the kept entries are written")
                                    : "logbook: " + std::string(notice));
}

}  // namespace platform
