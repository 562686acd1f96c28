// simulator_pc: the simulator on the Linux desktop. It takes no arguments and no settings: the
// data files in the working directory are all there is to configure.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "hosts/gtk/gtk_window.h"

namespace {

// The exit status when there is no window to show: the dialog's results are 0 and 1.
constexpr int no_display_status = 2;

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

}  // namespace

int main() {
    const int32_t result = run_main_dialog();
    if (result < 0) {
        std::fprintf(stderr, "simulator_pc: %s\n", no_display_reason().c_str());
        return no_display_status;
    }
    return result;
}
