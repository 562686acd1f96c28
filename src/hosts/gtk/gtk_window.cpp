#include "hosts/gtk/gtk_window.h"

#include <cmath>
#include <string>
#include <vector>

#include "app/main_dialog.h"
#include "hosts/gtk/dialog_layout.h"
#include "hosts/gtk/icon_8001_pngs.h"
#include "platform/messages.h"
#include "surface/raster_surface.h"
#include "platform/dialog_1001.h"

namespace {

using platform::Window;

// The one window of the program. Message boxes own no window, but they still have to know when
// the dialog has ended and must not outlive it.
Window* the_window = nullptr;

// How long a button shows as pressed after its keyboard shortcut.
constexpr guint key_flash_ms = 150;

struct TimerTag {
    Window* window;
    uint32_t timer_id;
};

int32_t deliver(Window* window, uint32_t message_id, uintptr_t word_parameter = 0) {
    if (window->dialog_result) return 0;  // the dialog manager sends nothing to an ended dialog
    const int32_t result = main_dialog_proc(window, message_id, word_parameter, 0);
    if (window->map_area != nullptr) gtk_widget_queue_draw(window->map_area);
    return result;
}

void forget_sources(Window* window) {
    for (const auto& [id, source] : window->timers) g_source_remove(source);
    window->timers.clear();
    for (const auto& [source, id] : window->posted_timers) g_source_remove(source);
    window->posted_timers.clear();
}

// The toolkit shows UTF-8 only. A route entry's name is whatever bytes its file holds, and such
// files are often written on Windows: a name that is not UTF-8 is read in the Windows code page,
// as the Windows build shows it.
std::string to_utf8(std::string_view text) {
    const std::string bytes(text);
    if (g_utf8_validate(bytes.data(), static_cast<gssize>(bytes.size()), nullptr)) return bytes;
    for (const char* code_page : {"WINDOWS-1252", "ISO-8859-1"}) {
        gchar* converted = g_convert(bytes.data(), static_cast<gssize>(bytes.size()), "UTF-8", code_page, nullptr,
                                     nullptr, nullptr);
        if (converted != nullptr) {
            std::string result = converted;
            g_free(converted);
            return result;
        }
    }
    gchar* repaired = g_utf8_make_valid(bytes.data(), static_cast<gssize>(bytes.size()));
    std::string result = repaired;
    g_free(repaired);
    return result;
}

// A modal dialog takes the pointer away from the map; its buttons should not look hovered or
// pressed while it is open.
void clear_button_feedback(Window* window) {
    window->hovered.reset();
    window->pressed.reset();
    window->pressed_inside = false;
    if (window->map_area != nullptr) {
        gtk_widget_queue_draw(window->map_area);
        if (GdkWindow* area_window = gtk_widget_get_window(window->map_area)) gdk_window_set_cursor(area_window, nullptr);
    }
}

// Runs a modal dialog in its own nested loop, which goes on dispatching the ticks.
gint run_modal(GtkWidget* dialog) {
    Window* window = the_window;
    GtkWidget* outer = nullptr;
    if (window != nullptr) {
        clear_button_feedback(window);
        outer = window->open_dialog;
        window->open_dialog = dialog;
    }
    const gint response = gtk_dialog_run(GTK_DIALOG(dialog));
    if (window != nullptr) window->open_dialog = outer;
    return response;
}

}  // namespace

namespace platform {

PixelRect client_rect(Window* window) { return PixelRect{0, 0, window->client_width, window->client_height}; }

Surface* window_surface(Window* window) { return window->surface; }

void start_timer(Window* window, uint32_t timer_id, int32_t period_ms) {
    stop_timer(window, timer_id);  // a timer started again with the same id starts anew
    auto* tag = new TimerTag{window, timer_id};
    window->timers[timer_id] = g_timeout_add_full(
        G_PRIORITY_DEFAULT, static_cast<guint>(period_ms),
        +[](gpointer data) -> gboolean {
            const auto* timer = static_cast<TimerTag*>(data);
            deliver(timer->window, message::timer, timer->timer_id);
            return G_SOURCE_CONTINUE;
        },
        tag, +[](gpointer data) { delete static_cast<TimerTag*>(data); });
}

void stop_timer(Window* window, uint32_t timer_id) {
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
            deliver(posted->window, message::timer, posted->timer_id);
            return G_SOURCE_REMOVE;
        },
        tag, +[](gpointer data) { delete static_cast<TimerTag*>(data); });
    window->posted_timers[source] = timer_id;
}

void end_dialog(Window* window, int32_t result) {
    if (window->dialog_result) return;
    window->dialog_result = result;
    forget_sources(window);
    // A box or file chooser still open goes with the window; what the command then asks for
    // next is refused below.
    if (window->open_dialog != nullptr) gtk_dialog_response(GTK_DIALOG(window->open_dialog), GTK_RESPONSE_CANCEL);
    if (window->toplevel != nullptr) gtk_widget_hide(window->toplevel);
    if (window->loop != nullptr) g_main_loop_quit(window->loop);
}

void show_message_box(std::string_view text, std::string_view caption) {
    if (the_window != nullptr && the_window->dialog_result) return;
    const std::string message = to_utf8(text);
    GtkWidget* box = gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_OTHER, GTK_BUTTONS_OK, "%s",
                                            message.c_str());
    gtk_window_set_title(GTK_WINDOW(box), to_utf8(caption).c_str());
    // Without an owner the box stands in the middle of the screen, as an unowned box does on Windows.
    gtk_window_set_position(GTK_WINDOW(box), GTK_WIN_POS_CENTER);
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
    if (window->toplevel == nullptr) return;
    std::string title(dialog_1001::caption);
    if (!notice.empty()) title.append(" - ").append(notice);
    gtk_window_set_title(GTK_WINDOW(window->toplevel), title.c_str());
}

}  // namespace platform

namespace {

Window* window_of(gpointer data) { return static_cast<Window*>(data); }

void invert_rect(cairo_t* cr, const platform::PixelRect& rect) {
    cairo_set_operator(cr, CAIRO_OPERATOR_DIFFERENCE);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_rectangle(cr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    cairo_fill(cr);
}

void outline_rect(cairo_t* cr, const platform::PixelRect& rect) {
    cairo_set_operator(cr, CAIRO_OPERATOR_DIFFERENCE);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_set_line_width(cr, 1);
    cairo_rectangle(cr, rect.left + 0.5, rect.top + 0.5, rect.right - rect.left - 1, rect.bottom - rect.top - 1);
    cairo_stroke(cr);
}

// The map is the software surface pixel for pixel. On a display with a scale factor the
// context is already scaled, and the nearest filter keeps every pixel a sharp square.
gboolean on_draw(GtkWidget*, cairo_t* cr, gpointer data) {
    Window* window = window_of(data);
    const int32_t width = raster::surface_width(window->surface);
    const int32_t height = raster::surface_height(window->surface);
    const uint32_t face = raster::dialog_face_colour;
    cairo_set_source_rgb(cr, (face & 0xFF) / 255.0, ((face >> 8) & 0xFF) / 255.0, ((face >> 16) & 0xFF) / 255.0);
    cairo_paint(cr);
    if (width > 0 && height > 0) {
        // The surface's 0x00RRGGBB pixels are cairo's RGB24 layout, row after row without padding.
        auto* pixels = reinterpret_cast<unsigned char*>(
            const_cast<uint32_t*>(raster::surface_pixels(window->surface).data()));
        cairo_surface_t* image = cairo_image_surface_create_for_data(pixels, CAIRO_FORMAT_RGB24, width, height,
                                                                     width * 4);
        cairo_set_source_surface(cr, image, 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
        cairo_paint(cr);
        cairo_surface_destroy(image);
    }
    // Feedback drawn over the map: it inverts what lies beneath, so it shows on any map colour
    // and is gone again at the next redraw of the surface.
    std::optional<uint16_t> shown_pressed = window->key_flash;
    if (window->pressed && window->pressed_inside) shown_pressed = window->pressed;
    if (shown_pressed) {
        if (const auto rect = button_rect(*shown_pressed)) invert_rect(cr, *rect);
    }
    if (window->hovered && window->hovered != shown_pressed) {
        if (const auto rect = button_rect(*window->hovered)) outline_rect(cr, *rect);
    }
    return TRUE;
}

void set_hovered(Window* window, std::optional<uint16_t> button) {
    if (window->hovered == button) return;
    window->hovered = button;
    if (GdkWindow* area_window = gtk_widget_get_window(window->map_area)) {
        GdkCursor* cursor =
            button ? gdk_cursor_new_from_name(gdk_window_get_display(area_window), "pointer") : nullptr;
        gdk_window_set_cursor(area_window, cursor);
        if (cursor != nullptr) g_object_unref(cursor);
    }
    gtk_widget_queue_draw(window->map_area);
}

std::optional<uint16_t> button_under(double x, double y) {
    return button_at(static_cast<int32_t>(std::floor(x)), static_cast<int32_t>(std::floor(y)));
}

gboolean on_button_press(GtkWidget*, GdkEventButton* event, gpointer data) {
    Window* window = window_of(data);
    // A double click comes as two presses and an extra event; only the presses count.
    if (event->type != GDK_BUTTON_PRESS || event->button != GDK_BUTTON_PRIMARY) return FALSE;
    const std::optional<uint16_t> button = button_under(event->x, event->y);
    if (!button) return FALSE;
    window->pressed = button;
    window->pressed_inside = true;
    gtk_widget_queue_draw(window->map_area);
    return TRUE;
}

// A button delivers its command when the mouse button is let go over it, so a press can still be
// taken back by moving away first.
gboolean on_button_release(GtkWidget*, GdkEventButton* event, gpointer data) {
    Window* window = window_of(data);
    if (event->button != GDK_BUTTON_PRIMARY || !window->pressed) return FALSE;
    const uint16_t button = *window->pressed;
    const bool released_over_it = button_under(event->x, event->y) == button;
    window->pressed.reset();
    window->pressed_inside = false;
    gtk_widget_queue_draw(window->map_area);
    if (released_over_it) deliver(window, message::command, button);
    return TRUE;
}

gboolean on_motion(GtkWidget*, GdkEventMotion* event, gpointer data) {
    Window* window = window_of(data);
    const std::optional<uint16_t> button = button_under(event->x, event->y);
    set_hovered(window, button);
    if (window->pressed) {
        const bool inside = button == window->pressed;
        if (inside != window->pressed_inside) {
            window->pressed_inside = inside;
            gtk_widget_queue_draw(window->map_area);
        }
    }
    return FALSE;
}

gboolean on_leave(GtkWidget*, GdkEventCrossing*, gpointer data) {
    Window* window = window_of(data);
    set_hovered(window, std::nullopt);
    if (window->pressed_inside) {
        window->pressed_inside = false;
        gtk_widget_queue_draw(window->map_area);
    }
    return FALSE;
}

void flash_button(Window* window, uint16_t button) {
    window->key_flash = button;
    if (window->key_flash_source != 0) g_source_remove(window->key_flash_source);
    window->key_flash_source = g_timeout_add(
        key_flash_ms,
        +[](gpointer data) -> gboolean {
            Window* flashed = window_of(data);
            flashed->key_flash.reset();
            flashed->key_flash_source = 0;
            gtk_widget_queue_draw(flashed->map_area);
            return G_SOURCE_REMOVE;
        },
        window);
    gtk_widget_queue_draw(window->map_area);
}

// The keys a desktop user tries first: plus and minus zoom, the arrows turn, Ctrl+O opens a route.
std::optional<uint16_t> shortcut_command(const GdkEventKey* event) {
    const GdkModifierType modifiers = gtk_accelerator_get_default_mod_mask();
    const guint held = event->state & modifiers & ~GDK_SHIFT_MASK;  // plus needs Shift on many layouts
    if (held == GDK_CONTROL_MASK && gdk_keyval_to_lower(event->keyval) == GDK_KEY_o) return control::route;
    if (held != 0) return std::nullopt;
    switch (event->keyval) {
        case GDK_KEY_plus:
        case GDK_KEY_KP_Add: return control::zoom_in;
        case GDK_KEY_minus:
        case GDK_KEY_KP_Subtract: return control::zoom_out;
        case GDK_KEY_Left:
        case GDK_KEY_KP_Left: return control::turn_left;
        case GDK_KEY_Right:
        case GDK_KEY_KP_Right: return control::turn_right;
        default: return std::nullopt;
    }
}

gboolean on_key_press(GtkWidget*, GdkEventKey* event, gpointer data) {
    Window* window = window_of(data);
    const std::optional<uint16_t> command = shortcut_command(event);
    if (!command) return FALSE;
    flash_button(window, *command);
    deliver(window, message::command, *command);
    return TRUE;
}

// The client size follows the frame; the surface keeps what it holds where the sizes overlap.
void on_size_allocate(GtkWidget*, GdkRectangle* allocation, gpointer data) {
    Window* window = window_of(data);
    if (allocation->width == window->client_width && allocation->height == window->client_height) return;
    window->client_width = allocation->width;
    window->client_height = allocation->height;
    raster::resize_surface(window->surface, allocation->width, allocation->height);
    deliver(window, message::size);
}

// A close request is the dialog's to answer: it ends the dialog, or not.
gboolean on_delete(GtkWidget*, GdkEvent*, gpointer data) {
    deliver(window_of(data), message::close);
    return TRUE;
}

std::vector<GdkPixbuf*> icon_pictures() {
    std::vector<GdkPixbuf*> pictures;
    for (const IconPng& png : icon_8001_pngs) {
        GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_type("png", nullptr);
        if (loader == nullptr) break;
        if (gdk_pixbuf_loader_write(loader, png.data, png.size_bytes, nullptr) && gdk_pixbuf_loader_close(loader, nullptr)) {
            if (GdkPixbuf* picture = gdk_pixbuf_loader_get_pixbuf(loader)) pictures.push_back(GDK_PIXBUF(g_object_ref(picture)));
        }
        g_object_unref(loader);
    }
    return pictures;
}

void set_window_icon(GtkWidget* toplevel) {
    std::vector<GdkPixbuf*> pictures = icon_pictures();
    GList* list = nullptr;
    for (GdkPixbuf* picture : pictures) list = g_list_append(list, picture);
    // The default serves the message boxes and the file chooser too.
    gtk_window_set_default_icon_list(list);
    gtk_window_set_icon_list(GTK_WINDOW(toplevel), list);
    g_list_free(list);
    for (GdkPixbuf* picture : pictures) g_object_unref(picture);
}

void build_window(Window& window) {
    window.toplevel = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    GtkWindow* toplevel = GTK_WINDOW(window.toplevel);
    gtk_window_set_title(toplevel, std::string(dialog_1001::caption).c_str());
    gtk_window_set_default_size(toplevel, dialog_1001::client_width_px, dialog_1001::client_height_px);
    const WindowPlace place = dialog_place();
    gtk_window_move(toplevel, place.x, place.y);
    set_window_icon(window.toplevel);

    window.map_area = gtk_drawing_area_new();
    gtk_widget_add_events(window.map_area, GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK | GDK_POINTER_MOTION_MASK |
                                               GDK_LEAVE_NOTIFY_MASK);
    gtk_container_add(GTK_CONTAINER(window.toplevel), window.map_area);

    g_signal_connect(window.map_area, "draw", G_CALLBACK(on_draw), &window);
    g_signal_connect(window.map_area, "button-press-event", G_CALLBACK(on_button_press), &window);
    g_signal_connect(window.map_area, "button-release-event", G_CALLBACK(on_button_release), &window);
    g_signal_connect(window.map_area, "motion-notify-event", G_CALLBACK(on_motion), &window);
    g_signal_connect(window.map_area, "leave-notify-event", G_CALLBACK(on_leave), &window);
    g_signal_connect(window.map_area, "size-allocate", G_CALLBACK(on_size_allocate), &window);
    g_signal_connect(window.toplevel, "key-press-event", G_CALLBACK(on_key_press), &window);
    g_signal_connect(window.toplevel, "delete-event", G_CALLBACK(on_delete), &window);
}

}  // namespace

int32_t run_main_dialog() {
    prepare_program_entry();
    // The toolkit gets no arguments to parse: the program takes none. Nor does it keep settings:
    // what the file chooser would remember (its size, the sort order) stays within the run.
    g_set_prgname("simulator_pc");
    g_setenv("GSETTINGS_BACKEND", "memory", TRUE);
    if (!gtk_init_check(nullptr, nullptr)) return -1;
    // The class part of the X window class is the window class of the dialog template.
    gdk_set_program_class(std::string(dialog_1001::window_class).c_str());
    // Picking a route adds nothing to the desktop's list of recent files.
    g_object_set(gtk_settings_get_default(), "gtk-recent-files-enabled", FALSE, nullptr);

    Window window;
    the_window = &window;
    window.client_width = dialog_1001::client_width_px;
    window.client_height = dialog_1001::client_height_px;
    window.surface = raster::create_surface(window.client_width, window.client_height);
    build_window(window);

    // The dialog is created hidden and shown once its initialisation is done: the pause and a
    // missing-waypoints box come before the window appears.
    deliver(&window, message::init_dialog);
    if (!window.dialog_result) {
        window.loop = g_main_loop_new(nullptr, FALSE);
        gtk_widget_show_all(window.toplevel);
        g_main_loop_run(window.loop);
        g_main_loop_unref(window.loop);
        window.loop = nullptr;
    }

    forget_sources(&window);
    if (window.key_flash_source != 0) g_source_remove(window.key_flash_source);
    gtk_widget_destroy(window.toplevel);
    window.map_area = nullptr;
    window.toplevel = nullptr;
    the_window = nullptr;
    raster::destroy_surface(window.surface);
    return window.dialog_result.value_or(0);
}
