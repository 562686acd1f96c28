/*
 * Stands in for the platform's window functions, with one global record, fake_window, behind them
 * all. Calls that act on the window leave their arguments or a count there, and queries answer
 * from it, so a test sets it up, runs the core and inspects it.
 */
#include "support/fake_window_services.h"

FakeWindowServices fake_window;

// Assigning a fresh record also drops queued answers and the carry_out_command callback.
void reset_fake_window() { fake_window = FakeWindowServices{}; }

namespace platform {

PixelRect client_rect(Window*) { return PixelRect{0, 0, fake_window.client_width, fake_window.client_height}; }

Surface* window_surface(Window*) { return fake_window.surface; }

void start_timer(Window*, uint32_t, int32_t period_ms) { fake_window.timer_period_ms = period_ms; }

void stop_timer(Window*, uint32_t) { fake_window.timer_period_ms.reset(); }

void post_timer_message(Window*, uint32_t) { ++fake_window.posted_timer_messages; }

void end_dialog(Window*, int32_t result) { fake_window.dialog_result = result; }

void send_command(Window*, uint16_t control_id) {
    fake_window.sent_commands.push_back(control_id);
    // The command is recorded first, so the callback already finds it in sent_commands.
    if (fake_window.carry_out_command) fake_window.carry_out_command(control_id);
}

void show_message_box(std::string_view text, std::string_view caption) {
    fake_window.messages.push_back({std::string(caption), std::string(text)});
}

std::optional<std::string> ask_open_file(Window* owner, std::string_view title, std::string_view filter_label,
                                         std::string_view filter_pattern) {
    fake_window.open_file_requests.push_back(
        {owner, std::string(title), std::string(filter_label), std::string(filter_pattern)});
    // A queued nullopt also cancels, but uses up its place in the queue, so later answers still
    // follow.
    if (fake_window.open_file_answers.empty()) return std::nullopt;
    std::optional<std::string> answer = fake_window.open_file_answers.front();
    fake_window.open_file_answers.pop_front();
    return answer;
}

// Returns at once, so tests don't wait.
void pause_ms(int32_t milliseconds) { fake_window.pauses_ms.push_back(milliseconds); }

void show_logbook_notice(Window*, std::string_view notice) { fake_window.logbook_notices.emplace_back(notice); }

}  // namespace platform
