// The desktop host's window: a GTK toplevel whose one child shows the software surface, with
// the dialog manager's part played by this host: it delivers the dialog's messages (creation,
// commands, timer ticks, close requests, size changes) to the dialog procedure. Shared by the
// host's window (gtk_window.cpp), its window services (gtk_services.cpp) and its input
// (gtk_input.cpp).
#pragma once

#include <gtk/gtk.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "hosts/common/desktop_options.h"
#include "hosts/common/keys.h"
#include "platform/platform.h"

namespace platform {

struct Window {
    GtkWidget* toplevel = nullptr;
    GtkWidget* map_area = nullptr;  // the client area
    Surface* surface = nullptr;
    // The client area as the core sees it: the map area divided by the picture's scale.
    int32_t client_width = 0;
    int32_t client_height = 0;
    // The map area in the toolkit's pixels, and the factor each pixel of the picture is shown at.
    int32_t area_width = 0;
    int32_t area_height = 0;
    int32_t scale = 1;
    std::map<uint32_t, int32_t> timer_periods;  // timer id to the period of simulated time it was started with
    std::map<uint32_t, guint> timers;         // timer id to its main-loop source, none while the time is paused
    std::map<guint, uint32_t> posted_timers;  // posted messages not yet delivered, by source
    GMainLoop* loop = nullptr;
    std::optional<int32_t> dialog_result;
    // The message boxes and file choosers being shown, each in the loop of the one before.
    std::vector<GtkWidget*> open_dialogs;

    // Feedback of the buttons.
    std::optional<uint16_t> hovered;
    std::optional<uint16_t> pressed;  // the mouse button went down on it and is still down
    bool pressed_inside = false;      // and the pointer is still over it
    std::optional<uint16_t> key_flash;  // pressed through its keyboard shortcut
    guint key_flash_source = 0;
};

}  // namespace platform

// The one window of the program. Message boxes own no window, but they still have to know when
// the dialog has ended and must not outlive it.
extern platform::Window* the_window;

// The window that a signal handler is connected with.
inline platform::Window* window_of(gpointer data) { return static_cast<platform::Window*>(data); }

// Hands one message to the dialog procedure, unless the dialog has ended, and redraws the map.
int32_t deliver(platform::Window* window, uint32_t message_id, uintptr_t word_parameter = 0);

// The window services: no timer or posted tick of the window is left in the main loop.
void forget_sources(platform::Window* window);
// The time as it runs has changed: the timers start again at their real periods (none while paused),
// and the title tells the new time.
void apply_time_control(platform::Window* window);
// The title as hosts/common/window_title.h composes it.
void show_title(platform::Window* window);

// The picture's scale changed by a key (hosts/common/picture_scale.h): the title tells it, and a
// larger picture than the window holds grows the window, as far as the screen's work area holds
// it; a step the screen has no room for changes nothing.
void step_picture_scale(platform::Window* window, HostAction step);

// The input: the buttons' feedback and shortcuts.
void connect_input(platform::Window& window);
void draw_button_feedback(cairo_t* cr, const platform::Window& window);
// A modal dialog takes the pointer away from the map; its buttons should not look hovered or
// pressed while it is open.
void clear_button_feedback(platform::Window* window);

// Opens the display for the program's windows; false when there is none.
bool open_display();

// With the display open: creates the window, runs the dialog until it ends and returns its
// result. The program entry is told the data folder that the user named, and the dialog is sent
// the commands that the options ask for at the start.
int32_t run_main_dialog(const DesktopOptions& options = {}, std::string_view named_folder = {});

// From now on SIGINT, SIGTERM and SIGHUP (Ctrl+C in the terminal, a kill, a log-out) ask the
// program to end (hosts/common/stop_signals.h): at the next turn of the main loop the dialog takes
// it as a close request, whatever box or file chooser is open, and once the window has gone the
// boxes still open are answered. A second signal ends the program at once.
void close_at_stop_signals();
