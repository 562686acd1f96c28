// Window services for the benchmarks: a 240 x 270 client area, nothing else happens.
#include "platform/platform.h"

namespace platform {

PixelRect client_rect(Window*) { return PixelRect{0, 0, 240, 270}; }
Surface* window_surface(Window*) { return nullptr; }
void start_timer(Window*, uint32_t, int32_t) {}
void stop_timer(Window*, uint32_t) {}
void post_timer_message(Window*, uint32_t) {}
void end_dialog(Window*, int32_t) {}
void send_command(Window*, uint16_t) {}
void show_message_box(std::string_view, std::string_view) {}
std::optional<std::string> ask_open_file(Window*, std::string_view, std::string_view, std::string_view) {
    return std::nullopt;
}
void pause_ms(int32_t) {}
void show_logbook_notice(Window*, std::string_view) {}

}  // namespace platform
