// The headless host's window: a client area drawn by the software surface, a timer on a virtual
// clock, message boxes answered at once and an open-file dialog answered by the script.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "platform/platform.h"

namespace platform {

struct Window {
    Surface* surface = nullptr;
    int32_t client_width = 0;
    int32_t client_height = 0;
    bool timer_running = false;
    int32_t posted_timer_messages = 0;
    std::optional<int32_t> dialog_result;
    std::optional<std::string> open_file_answer;  // what the next open-file dialog answers
    std::FILE* trace = nullptr;
    bool real_time = false;  // paced in real time (--time-factor): a pause takes its time, as in a window
};

// Message boxes own no window; they are traced on this one.
void set_message_window(Window* window);

}  // namespace platform
