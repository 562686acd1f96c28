// The desktop host's end of the dialog while a file chooser or message box is open, as the
// automatic quit makes it: the program and its real window, on an X server of the test's own,
// flying the desktop fixture. Only the tick count is the test's: it is set at the count of the
// last tick, so that the next tick of the timer quits instead of 2 h 20 min of real time later.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <vector>

#include "app/tick_cycle.h"
#include "hosts/gtk/gtk_window.h"
#include "platform/messages.h"
#include "state/records.h"
#include "support/scratch_dir.h"

namespace {

// The 2102nd tick finds this count and ends the dialog.
constexpr int32_t last_tick_count = quit_after_ticks + 1;
// Long enough for the pause at start and one tick period, and then some.
constexpr guint watchdog_ms = 10000;
constexpr guint step_interval_ms = 50;

// Steps run one after the other from the program's own loops, each until it says it is done.
// A step that opens a dialog hands the command to an idle callback of its own, since the dialog
// runs a nested loop in which the steps go on.
class Steps {
public:
    explicit Steps(std::vector<std::function<bool()>> steps) : steps_(std::move(steps)) {
        poll_ = g_timeout_add(step_interval_ms, +[](gpointer data) { return static_cast<Steps*>(data)->next(); }, this);
        watchdog_ = g_timeout_add(watchdog_ms, +[](gpointer data) { return static_cast<Steps*>(data)->give_up(); }, this);
    }
    ~Steps() {
        if (poll_ != 0) g_source_remove(poll_);
        if (watchdog_ != 0) g_source_remove(watchdog_);
    }

    size_t done() const { return done_; }
    bool gave_up() const { return gave_up_; }

private:
    gboolean next() {
        if (done_ < steps_.size() && steps_[done_]()) ++done_;
        return G_SOURCE_CONTINUE;
    }
    // The dialog did not end: every dialog still shown is cancelled, so that the run comes back.
    gboolean give_up() {
        gave_up_ = true;
        watchdog_ = 0;
        GList* windows = gtk_window_list_toplevels();
        for (GList* item = windows; item != nullptr; item = item->next) {
            if (GTK_IS_DIALOG(item->data)) gtk_dialog_response(GTK_DIALOG(item->data), GTK_RESPONSE_CANCEL);
        }
        g_list_free(windows);
        if (the_window != nullptr) platform::end_dialog(the_window, -1);
        return G_SOURCE_REMOVE;
    }

    std::vector<std::function<bool()>> steps_;
    size_t done_ = 0;
    bool gave_up_ = false;
    guint poll_ = 0;
    guint watchdog_ = 0;
};

bool first_tick_has_run() { return tick_count >= 1; }

// The Route button, pressed by the user.
bool press_route() {
    g_idle_add(+[](gpointer) -> gboolean {
        deliver(the_window, message::command, control::route);
        return G_SOURCE_REMOVE;
    }, nullptr);
    return true;
}

std::function<bool()> dialogs_open(size_t count) {
    return [count] { return the_window != nullptr && the_window->open_dialogs.size() == count; };
}

bool cancel_the_file_chooser() {
    GtkWidget* chooser = the_window->open_dialogs.back();
    if (!GTK_IS_FILE_CHOOSER(chooser)) return false;
    gtk_dialog_response(GTK_DIALOG(chooser), GTK_RESPONSE_CANCEL);
    return true;
}

bool the_no_route_box_is_open() {
    return the_window != nullptr && !the_window->open_dialogs.empty() &&
           GTK_IS_MESSAGE_DIALOG(the_window->open_dialogs.back());
}

bool reach_the_last_tick() {
    tick_count = last_tick_count;
    return true;
}

bool any_window_shown() {
    GList* windows = gtk_window_list_toplevels();
    bool shown = false;
    for (GList* item = windows; item != nullptr; item = item->next) shown = shown || gtk_widget_get_visible(GTK_WIDGET(item->data));
    g_list_free(windows);
    return shown;
}

class AutomaticQuit : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(open_display());
        reset_records();
        for (const auto& file : std::filesystem::directory_iterator(SIMPC_DESKTOP_FIXTURE)) {
            std::filesystem::copy(file.path(), dir.path());
        }
    }

    // Runs the program with the steps; the dialog's result.
    int32_t run(std::vector<std::function<bool()>> steps) {
        Steps script(std::move(steps));
        const int32_t result = run_main_dialog();
        EXPECT_FALSE(script.gave_up()) << "the dialog did not end; steps done: " << script.done();
        // The quitting tick ran: it counted itself before it ended the dialog.
        EXPECT_EQ(tick_count, last_tick_count + 1);
        // Nothing is left on the screen, and nothing was shown after the end (it would have waited
        // for an answer until the watchdog).
        EXPECT_FALSE(any_window_shown());
        return result;
    }

    ScratchDir dir;
};

TEST_F(AutomaticQuit, ClosesTheFileChooserAndShowsNoBoxForTheRouteThatWasNotPicked) {
    EXPECT_EQ(run({first_tick_has_run, press_route, dialogs_open(1), reach_the_last_tick}), 0);
}

TEST_F(AutomaticQuit, ClosesTheMessageBoxThatIsOpen) {
    EXPECT_EQ(run({first_tick_has_run, press_route, dialogs_open(1), cancel_the_file_chooser,
                   the_no_route_box_is_open, reach_the_last_tick}),
              0);
}

// The box holds up no other window, so the user can press Route while it is open.
TEST_F(AutomaticQuit, ClosesAFileChooserAndTheBoxItWasOpenedFrom) {
    EXPECT_EQ(run({first_tick_has_run, press_route, dialogs_open(1), cancel_the_file_chooser,
                   the_no_route_box_is_open, press_route, dialogs_open(2), reach_the_last_tick}),
              0);
}

}  // namespace
