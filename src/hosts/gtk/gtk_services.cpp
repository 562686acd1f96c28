// The window services of the desktop host: timers on the main loop, the end of the dialog, and
// message boxes and the file chooser in nested loops that go on dispatching the ticks.
#include <string>
#include <vector>

#include "hosts/common/position_outputs.h"
#include "hosts/common/time_control.h"
#include "hosts/common/window_title.h"
#include "hosts/gtk/gtk_window.h"
#include "platform/dialog_1001.h"
#include "platform/messages.h"
#include "text/utf8.h"

namespace {

using platform::Window;

struct TimerTag {
    Window* window;
    uint32_t timer_id;
};

// Runs a modal dialog in its own nested loop, which goes on dispatching the ticks.
gint run_modal(GtkWidget* dialog) {
    Window* window = the_window;
    if (window != nullptr) {
        clear_button_feedback(window);
        window->open_dialogs.push_back(dialog);
    }
    const gint response = gtk_dialog_run(GTK_DIALOG(dialog));
    if (window != nullptr) std::erase(window->open_dialogs, dialog);
    return response;
}

void make_texts_selectable(GtkWidget* area) {
    GList* children = gtk_container_get_children(GTK_CONTAINER(area));
    for (GList* child = children; child != nullptr; child = child->next) {
        if (GTK_IS_LABEL(child->data)) gtk_label_set_selectable(GTK_LABEL(child->data), TRUE);
    }
    g_list_free(children);
}

// The position outputs' own timer in the main loop, for the fixes between the ticks: one source,
// set again for the next fix due each time.
guint pace_source = 0;

void stop_pace() {
    if (pace_source != 0) g_source_remove(pace_source);
    pace_source = 0;
}

void follow_pace(Window* window, const DesktopPace& pace) {
    stop_pace();
    if (pace.retitled) show_title(window);
    if (!pace.wait_ms || window->dialog_result) return;
    pace_source = g_timeout_add(static_cast<guint>(*pace.wait_ms), +[](gpointer data) -> gboolean {
        pace_source = 0;
        follow_pace(window_of(data), feed_desktop_outputs());
        return G_SOURCE_REMOVE;
    }, window);
}

// A timer message delivered, and the outputs fed: a tick's fixes begin with it.
void deliver_timer(Window* window, uint32_t timer_id) {
    deliver(window, message::timer, timer_id);
    follow_pace(window, feed_desktop_outputs());
}

// The timer's ticks in the main loop, each after the real time that its period of simulated time
// takes as the time runs now.
void schedule_timer(Window* window, uint32_t timer_id, int32_t simulated_period_ms) {
    auto* tag = new TimerTag{window, timer_id};
    window->timers[timer_id] = g_timeout_add_full(
        G_PRIORITY_DEFAULT, static_cast<guint>(real_period_ms(simulated_period_ms)),
        +[](gpointer data) -> gboolean {
            const auto* timer = static_cast<TimerTag*>(data);
            deliver_timer(timer->window, timer->timer_id);
            return G_SOURCE_CONTINUE;
        },
        tag, +[](gpointer data) { delete static_cast<TimerTag*>(data); });
}

void unschedule_timers(Window* window) {
    for (const auto& [id, source] : window->timers) g_source_remove(source);
    window->timers.clear();
}

}  // namespace

void forget_sources(Window* window) {
    unschedule_timers(window);
    stop_pace();
    window->timer_periods.clear();
    for (const auto& [source, id] : window->posted_timers) g_source_remove(source);
    window->posted_timers.clear();
}

void apply_time_control(Window* window) {
    unschedule_timers(window);
    if (!time_control.paused && !window->dialog_result) {
        for (const auto& [id, period] : window->timer_periods) schedule_timer(window, id, period);
    }
    follow_pace(window, desktop_time_changed());
    show_title(window);
}

void show_title(Window* window) {
    if (window->toplevel == nullptr) return;
    const std::string title = to_utf8(window_title(dialog_1001::caption));
    gtk_window_set_title(GTK_WINDOW(window->toplevel), title.c_str());
}

namespace platform {

PixelRect client_rect(Window* window) { return PixelRect{0, 0, window->client_width, window->client_height}; }

Surface* window_surface(Window* window) { return window->surface; }

void start_timer(Window* window, uint32_t timer_id, int32_t period_ms) {
    stop_timer(window, timer_id);  // a timer started again with the same id starts anew
    window->timer_periods[timer_id] = period_ms;
    if (!time_control.paused) schedule_timer(window, timer_id, period_ms);
}

void stop_timer(Window* window, uint32_t timer_id) {
    window->timer_periods.erase(timer_id);
    const auto found = window->timers.find(timer_id);
    if (found == window->timers.end()) return;
    g_source_remove(found->second);
    window->timers.erase(found);
}

void post_timer_message(Window* window, uint32_t timer_id) {
    auto* tag = new TimerTag{window, timer_id};
    const guint source = g_idle_add_full(
        G_PRIORITY_DEFAULT,
        +[](gpointer data) -> gboolean {
            const auto* posted = static_cast<TimerTag*>(data);
            posted->window->posted_timers.erase(g_source_get_id(g_main_current_source()));
            deliver_timer(posted->window, posted->timer_id);
            return G_SOURCE_REMOVE;
        },
        tag, +[](gpointer data) { delete static_cast<TimerTag*>(data); });
    window->posted_timers[source] = timer_id;
}

void end_dialog(Window* window, int32_t result) {
    if (window->dialog_result) return;
    window->dialog_result = result;
    forget_sources(window);
    // The boxes and file choosers still open go with the window, each one's loop ending when the
    // one inside it has returned; what their commands then ask for next is refused below.
    const std::vector<GtkWidget*> open_dialogs = window->open_dialogs;
    for (GtkWidget* dialog : open_dialogs) gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_CANCEL);
    if (window->toplevel != nullptr) gtk_widget_hide(window->toplevel);
    if (window->loop != nullptr) g_main_loop_quit(window->loop);
}

void send_command(Window* window, uint16_t control_id) { deliver(window, message::command, control_id); }

void show_message_box(std::string_view text, std::string_view caption) {
    if (the_window != nullptr && the_window->dialog_result) return;
    const std::string message = to_utf8(text);
    GtkWidget* box = gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_OTHER, GTK_BUTTONS_OK, "%s",
                                            message.c_str());
    // Its text can be selected and copied, as a Windows box's can with Ctrl+C: a route entry's
    // name, a logbook line that could not be written. OK keeps the focus, so Return answers.
    make_texts_selectable(gtk_message_dialog_get_message_area(GTK_MESSAGE_DIALOG(box)));
    gtk_dialog_set_default_response(GTK_DIALOG(box), GTK_RESPONSE_OK);
    gtk_window_set_title(GTK_WINDOW(box), to_utf8(caption).c_str());
    // Without an owner the box stands in the middle of the screen, as an unowned box does on Windows,
    // and it holds up no other window: in a window group of its own, the main window still takes
    // its buttons and a close request while the box is open.
    gtk_window_set_position(GTK_WINDOW(box), GTK_WIN_POS_CENTER);
    GtkWindowGroup* group = gtk_window_group_new();
    gtk_window_group_add_window(group, GTK_WINDOW(box));
    g_object_unref(group);
    run_modal(box);
    gtk_widget_destroy(box);
}

std::optional<std::string> ask_open_file(Window* owner, std::string_view title, std::string_view filter_label,
                                         std::string_view filter_pattern) {
    if (owner->dialog_result) return std::nullopt;
    GtkWidget* chooser = gtk_file_chooser_dialog_new(to_utf8(title).c_str(), GTK_WINDOW(owner->toplevel),
                                                     GTK_FILE_CHOOSER_ACTION_OPEN, "_Cancel", GTK_RESPONSE_CANCEL,
                                                     "_Open", GTK_RESPONSE_ACCEPT, nullptr);
    gtk_dialog_set_default_response(GTK_DIALOG(chooser), GTK_RESPONSE_ACCEPT);
    GtkFileFilter* filter = gtk_file_filter_new();
    gtk_file_filter_set_name(filter, to_utf8(filter_label).c_str());
    gtk_file_filter_add_pattern(filter, std::string(filter_pattern).c_str());
    gtk_file_chooser_add_filter(GTK_FILE_CHOOSER(chooser), filter);  // takes the filter
    // The route files lie with the other data files; a typed relative name is taken from there.
    gchar* working_dir = g_get_current_dir();
    gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(chooser), working_dir);
    g_free(working_dir);

    std::optional<std::string> path;
    if (run_modal(chooser) == GTK_RESPONSE_ACCEPT && !owner->dialog_result) {
        if (gchar* chosen = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(chooser))) {
            path = chosen;
            g_free(chosen);
        }
    }
    gtk_widget_destroy(chooser);
    return path;
}

void pause_ms(int32_t milliseconds) { g_usleep(static_cast<gulong>(milliseconds) * 1000); }

void show_logbook_notice(Window* window, std::string_view notice) {
    title_parts.logbook_notice = notice;
    show_title(window);
}

}  // namespace platform
