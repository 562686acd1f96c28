// simulator_pc: the simulator on the Linux desktop. The data files of its folder are all there is
// to configure; the command line may name that folder, or the user's own, and how the flight starts.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "hosts/common/desktop_options.h"
#include "hosts/common/end_of_run.h"
#include "hosts/common/stop_signals.h"
#include "hosts/common/window_title.h"
#include "hosts/gtk/gtk_window.h"
#include "hosts/gtk/user_data_folder.h"

namespace {

// A bad command line, no display, or a data folder or a track that cannot be used: a status that no
// dialog result has, which are 0 and 1.
constexpr int failure_status = 2;

bool given(const char* display) { return display != nullptr && *display != '\0'; }

// Why the toolkit has no display: none was given, or the one given cannot be opened.
std::string no_display_reason() {
    const char* x_display = std::getenv("DISPLAY");
    const char* wayland_display = std::getenv("WAYLAND_DISPLAY");
    if (!given(x_display) && !given(wayland_display)) return "no display to show the window on (DISPLAY is not set)";
    std::string reason = "cannot open";
    if (given(x_display)) reason += std::string(" display ") + x_display;
    if (given(x_display) && given(wayland_display)) reason += " nor";
    if (given(wayland_display)) reason += std::string(" Wayland display ") + wayland_display;
    return reason;
}

int fail(const std::string& reason) {
    std::fprintf(stderr, "simulator_pc: %s\n", reason.c_str());
    return failure_status;
}

// With a display, a start that cannot fly is told in a box too: a start from the desktop menu has
// no terminal to read it on.
int fail_in_box(const std::string& reason, std::string_view caption = desktop_program_name) {
    platform::show_message_box(reason, caption);
    return fail(reason);
}

// The user's own data folder, made and filled with the demo the first time.
std::optional<FolderMade> prepare_user_data(std::string& folder, std::string& error) {
    const std::optional<std::string> found = user_data_folder(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
    if (!found) {
        error = "cannot find your data folder: neither XDG_DATA_HOME nor HOME is an absolute folder";
        return std::nullopt;
    }
    folder = *found;
    std::error_code failed;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", failed);
    return make_user_data_folder(folder, failed ? std::nullopt : demo_folder(program.string()), error);
}

// A pilot's first start, from the desktop menu, on the demo just copied: the demo's route is
// loaded, so that the autopilot has something to fly, unless a route was given.
void fly_the_demo_route(DesktopOptions& options, const std::string& folder) {
    const std::filesystem::path route = std::filesystem::path(folder) / demo_route_file;
    std::error_code failed;
    if (!options.route && std::filesystem::is_regular_file(route, failed)) options.route = route.string();
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> words(argv + 1, argv + argc);
    DesktopOptions options;
    ProgramRequest request = ProgramRequest::run;
    std::string error;
    if (!parse_desktop_command_line(words, true, options, request, error)) {
        std::fprintf(stderr, "simulator_pc: ERROR: %s\nTry 'simulator_pc --help' for the options.\n", error.c_str());
        return failure_status;
    }
    if (request != ProgramRequest::run) {
        const std::string text = request == ProgramRequest::help ? desktop_usage_text(true) : desktop_version_text();
        std::fputs(text.c_str(), stdout);
        return 0;
    }
    // Nothing is made or written without a window to fly in.
    if (!open_display()) return fail(no_display_reason());
    close_at_stop_signals();

    std::string data_folder = options.dir.value_or("");
    bool first_start = false;
    if (options.user_data) {
        const std::optional<FolderMade> made = prepare_user_data(data_folder, error);
        if (!made) return fail_in_box(error);
        first_start = *made == FolderMade::from_demo;
    }
    if (first_start) fly_the_demo_route(options, data_folder);
    std::string caption;
    if (!start_desktop_run(options, data_folder, error, &caption)) return fail_in_box(error, caption);
    // Until the first key, the title tells where the keys are told.
    if (first_start) title_parts.hint = first_start_hint;
    const int32_t result = run_main_dialog(options, data_folder);
    // The window has gone: what is told now is told in boxes of their own.
    return end_desktop_run(result, stop_signal_came);
}
