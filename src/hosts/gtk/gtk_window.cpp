// The desktop host's window: a GTK toplevel whose one child shows the software surface, and the
// dialog manager's part: creating the dialog, delivering its messages, and running it to its end.
#include <fcntl.h>
#include <glib-unix.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "app/main_dialog.h"
#include "hosts/common/dialog_layout.h"
#include "hosts/common/picture_scale.h"
#include "hosts/common/position_input.h"
#include "hosts/common/stop_signals.h"
#include "hosts/gtk/gtk_window.h"
#include "hosts/gtk/icon_8001_pngs.h"
#include "platform/dialog_1001.h"
#include "platform/messages.h"
#include "surface/raster_surface.h"

using platform::Window;

Window* the_window = nullptr;

int32_t deliver(Window* window, uint32_t message_id, uintptr_t word_parameter) {
    if (window->dialog_result) return 0;  // the dialog manager sends nothing to an ended dialog
    // Each tick takes what the followed receiver has sent since the tick before.
    if (message_id == message::timer && word_parameter == tick_timer_id) {
        links::Told told;
        read_followed_receiver(told);
        for (const std::string& line : told) std::fprintf(stderr, "%s\n", line.c_str());
    }
    const int32_t result = main_dialog_proc(window, message_id, word_parameter, 0);
    if (update_position_source_title()) show_title(window);
    if (window->map_area != nullptr) gtk_widget_queue_draw(window->map_area);
    return result;
}

namespace {

// The size of the picture at the dialog's creation, which the scale fits into the window.
constexpr PixelSize created_size{dialog_1001::client_width_px, dialog_1001::client_height_px};

// The map is the software surface, each pixel a square of the picture's scale; what the scale
// leaves over at the right and the bottom stays in the dialog's colour. On a display with a scale
// factor the context is scaled already, and the nearest filter keeps every pixel a sharp square.
gboolean on_draw(GtkWidget*, cairo_t* cr, gpointer data) {
    Window* window = window_of(data);
    const int32_t width = raster::surface_width(window->surface);
    const int32_t height = raster::surface_height(window->surface);
    const uint32_t face = raster::dialog_face_colour;
    cairo_set_source_rgb(cr, (face & 0xFF) / 255.0, ((face >> 8) & 0xFF) / 255.0, ((face >> 16) & 0xFF) / 255.0);
    cairo_paint(cr);
    cairo_scale(cr, window->scale, window->scale);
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
    // Feedback drawn over the map, at the scale of the picture: it inverts what lies beneath, so
    // it shows on any map colour and is gone again at the next redraw of the surface.
    draw_button_feedback(cr, *window);
    return TRUE;
}

// The picture's scale for the map area as it is now, and the client area the core sees at it; a
// new client size is the dialog's size message, and the surface keeps what it holds where the
// sizes overlap.
void fit_picture(Window* window) {
    const int32_t scale = scale_in_use(created_size, {window->area_width, window->area_height});
    const PixelSize core = core_size({window->area_width, window->area_height}, scale);
    const bool rescaled = scale != window->scale;
    window->scale = scale;
    if (core.width != window->client_width || core.height != window->client_height) {
        window->client_width = core.width;
        window->client_height = core.height;
        raster::resize_surface(window->surface, core.width, core.height);
        deliver(window, message::size);
    } else if (rescaled) {
        gtk_widget_queue_draw(window->map_area);
    }
}

// The client size follows the frame.
void on_size_allocate(GtkWidget*, GdkRectangle* allocation, gpointer data) {
    Window* window = window_of(data);
    if (allocation->width == window->area_width && allocation->height == window->area_height) return;
    window->area_width = allocation->width;
    window->area_height = allocation->height;
    fit_picture(window);
}

// The largest factor at which the screen's work area holds the window with its frame.
int32_t largest_scale_on_screen(Window* window) {
    GdkWindow* toplevel = gtk_widget_get_window(window->toplevel);
    if (toplevel == nullptr) return window->scale;
    GdkMonitor* monitor = gdk_display_get_monitor_at_window(gdk_window_get_display(toplevel), toplevel);
    if (monitor == nullptr) return window->scale;
    GdkRectangle work{};
    gdk_monitor_get_workarea(monitor, &work);
    GdkRectangle frame{};
    gdk_window_get_frame_extents(toplevel, &frame);
    const int32_t frame_width = frame.width - gdk_window_get_width(toplevel);
    const int32_t frame_height = frame.height - gdk_window_get_height(toplevel);
    return fitting_scale(created_size, {work.width - frame_width, work.height - frame_height});
}

// A close request is the dialog's to answer: it ends the dialog, or not.
gboolean on_delete(GtkWidget*, GdkEvent*, gpointer data) {
    deliver(window_of(data), message::close);
    return TRUE;
}

// The pipe that wakes the main loop for a signal: a signal's handler may do little more than write a
// byte.
int wake_end = -1;

void wake_main_loop() {
    const int saved_errno = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = write(wake_end, &byte, 1);
    errno = saved_errno;
}

// In the main loop, or in the loop of a box or of the file chooser within it. The dialog ends as
// at a close request, though the file chooser would have refused one from the window manager: no
// one may be there to answer it. Once the window has gone, the boxes shown after it are answered.
gboolean on_stop_wake(gint descriptor, GIOCondition, gpointer) {
    char bytes[16];
    while (read(descriptor, bytes, sizeof bytes) > 0) {
    }
    if (the_window != nullptr && !the_window->dialog_result) {
        deliver(the_window, message::close);
        return G_SOURCE_CONTINUE;
    }
    GList* windows = gtk_window_list_toplevels();
    for (GList* item = windows; item != nullptr; item = item->next) {
        if (GTK_IS_DIALOG(item->data) && gtk_widget_get_visible(GTK_WIDGET(item->data))) {
            gtk_dialog_response(GTK_DIALOG(item->data), GTK_RESPONSE_CANCEL);
        }
    }
    g_list_free(windows);
    return G_SOURCE_CONTINUE;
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
    show_title(&window);
    gtk_window_set_default_size(toplevel, dialog_1001::client_width_px, dialog_1001::client_height_px);
    const WindowPlace place = dialog_place();
    gtk_window_move(toplevel, place.x, place.y);
    set_window_icon(window.toplevel);

    window.map_area = gtk_drawing_area_new();
    // No smaller than the picture at its creation.
    gtk_widget_set_size_request(window.map_area, created_size.width, created_size.height);
    gtk_container_add(GTK_CONTAINER(window.toplevel), window.map_area);

    g_signal_connect(window.map_area, "draw", G_CALLBACK(on_draw), &window);
    g_signal_connect(window.map_area, "size-allocate", G_CALLBACK(on_size_allocate), &window);
    g_signal_connect(window.toplevel, "delete-event", G_CALLBACK(on_delete), &window);
    connect_input(window);
}

}  // namespace

void step_picture_scale(Window* window, HostAction step) {
    if (!take_scale_step(step, window->scale, largest_scale_on_screen(window))) {
        gtk_widget_error_bell(window->toplevel);
        return;
    }
    show_title(window);
    const int32_t chosen = picture_scale.chosen;
    const PixelSize needed{created_size.width * chosen, created_size.height * chosen};
    if (needed.width > window->area_width || needed.height > window->area_height) {
        // The picture takes its new scale when the window has its new size.
        gtk_window_resize(GTK_WINDOW(window->toplevel), std::max(needed.width, window->area_width),
                          std::max(needed.height, window->area_height));
        return;
    }
    fit_picture(window);
}

bool open_display() {
    // The toolkit gets no arguments to parse: the program parses its own. Nor does it keep settings:
    // what the file chooser would remember (its size, the sort order) stays within the run.
    g_set_prgname("simulator_pc");
    g_setenv("GSETTINGS_BACKEND", "memory", TRUE);
    if (!gtk_init_check(nullptr, nullptr)) return false;
    // The class part of the X window class is the window class of the dialog template.
    gdk_set_program_class(std::string(dialog_1001::window_class).c_str());
    // Picking a route adds nothing to the desktop's list of recent files.
    g_object_set(gtk_settings_get_default(), "gtk-recent-files-enabled", FALSE, nullptr);
    return true;
}

int32_t run_main_dialog(const DesktopOptions& options, std::string_view named_folder) {
    prepare_program_entry(named_folder);

    Window window;
    the_window = &window;
    reset_picture_scale();
    window.client_width = window.area_width = dialog_1001::client_width_px;
    window.client_height = window.area_height = dialog_1001::client_height_px;
    window.surface = raster::create_surface(window.client_width, window.client_height);
    build_window(window);

    // The dialog is created hidden and shown once its initialisation is done: the pause and a
    // missing-waypoints box come before the window appears. The commands of the options come
    // before the first tick, which the main loop runs.
    deliver(&window, message::init_dialog);
    if (!window.dialog_result) {
        gtk_widget_show_all(window.toplevel);
        send_start_commands(&window, options);
    }
    if (!window.dialog_result) {
        window.loop = g_main_loop_new(nullptr, FALSE);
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

void close_at_stop_signals() {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) return;
    wake_end = ends[1];
    g_unix_fd_add(ends[0], G_IO_IN, on_stop_wake, nullptr);
    watch_stop_signals({SIGINT, SIGTERM, SIGHUP}, wake_main_loop);
}
