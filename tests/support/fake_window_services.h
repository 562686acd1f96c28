// A test double of the window services: it records what the core asks of the window and answers
// the open-file dialog from a script.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"

struct ShownMessage {
    std::string caption;
    std::string text;
    bool operator==(const ShownMessage&) const = default;
};

struct OpenFileRequest {
    platform::Window* owner;
    std::string title;
    std::string filter_label;
    std::string filter_pattern;
};

struct FakeWindowServices {
    int32_t client_width = 240;
    int32_t client_height = 270;
    platform::Surface* surface = nullptr;  // what window_surface hands out
    std::vector<ShownMessage> messages;
    std::deque<std::optional<std::string>> open_file_answers;  // empty: the dialog is cancelled
    std::vector<OpenFileRequest> open_file_requests;
    std::vector<int32_t> pauses_ms;
    std::optional<int32_t> timer_period_ms;  // set while the tick timer runs
    int32_t posted_timer_messages = 0;
    std::optional<int32_t> dialog_result;
    std::vector<std::string> logbook_notices;  // every notice the window was told, in order
    std::vector<uint16_t> sent_commands;
    // What carries out a sent command: the dialog tests hand it to the dialog procedure.
    std::function<void(uint16_t control_id)> carry_out_command;
};

extern FakeWindowServices fake_window;

// Back to a window of 240 x 270 pixels that has done nothing yet.
void reset_fake_window();
