// Pointer and keyboard on the map: the buttons of the template are areas over it, with hover and
// press feedback drawn over the picture, and the keys of the desktop programs' key table.
#include <cmath>
#include <optional>
#include <variant>

#include "hosts/common/dialog_layout.h"
#include "hosts/common/keys.h"
#include "hosts/common/position_input.h"
#include "hosts/common/time_control.h"
#include "hosts/common/window_title.h"
#include "hosts/gtk/gtk_window.h"
#include "platform/messages.h"

namespace {

using platform::Window;

// How long a button shows as pressed after its keyboard shortcut.
constexpr guint key_flash_ms = 150;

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

// The pointer's place on the picture: the map area's pixels divided by the picture's scale.
std::optional<uint16_t> button_under(const Window& window, double x, double y) {
    return button_at(static_cast<int32_t>(std::floor(x / window.scale)),
                     static_cast<int32_t>(std::floor(y / window.scale)));
}

gboolean on_button_press(GtkWidget*, GdkEventButton* event, gpointer data) {
    Window* window = window_of(data);
    // A double click comes as two presses and an extra event; only the presses count.
    if (event->type != GDK_BUTTON_PRESS || event->button != GDK_BUTTON_PRIMARY) return FALSE;
    const std::optional<uint16_t> button = button_under(*window, event->x, event->y);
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
    const bool released_over_it = button_under(*window, event->x, event->y) == button;
    window->pressed.reset();
    window->pressed_inside = false;
    gtk_widget_queue_draw(window->map_area);
    if (released_over_it) deliver(window, message::command, button);
    return TRUE;
}

gboolean on_motion(GtkWidget*, GdkEventMotion* event, gpointer data) {
    Window* window = window_of(data);
    const std::optional<uint16_t> button = button_under(*window, event->x, event->y);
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

// The logical key of a key event: the keys that type no character by their names (the keypad's
// arrows and pages too), every other key by the character it types; nothing with a modifier held
// other than Shift and Ctrl (Alt and Super are the desktop's).
std::optional<LogicalKey> logical_key(const GdkEventKey* event) {
    const guint held = event->state & gtk_accelerator_get_default_mod_mask();
    if ((held & ~(GDK_SHIFT_MASK | GDK_CONTROL_MASK)) != 0) return std::nullopt;
    const bool control = (held & GDK_CONTROL_MASK) != 0;
    switch (event->keyval) {
        case GDK_KEY_Left:
        case GDK_KEY_KP_Left: return named_key(NamedKey::left, control);
        case GDK_KEY_Right:
        case GDK_KEY_KP_Right: return named_key(NamedKey::right, control);
        case GDK_KEY_Up:
        case GDK_KEY_KP_Up: return named_key(NamedKey::up, control);
        case GDK_KEY_Down:
        case GDK_KEY_KP_Down: return named_key(NamedKey::down, control);
        case GDK_KEY_Page_Up:
        case GDK_KEY_KP_Page_Up: return named_key(NamedKey::page_up, control);
        case GDK_KEY_Page_Down:
        case GDK_KEY_KP_Page_Down: return named_key(NamedKey::page_down, control);
        case GDK_KEY_F1: return named_key(NamedKey::f1, control);
        case GDK_KEY_Pause: return named_key(NamedKey::pause, control);
        default: break;
    }
    const gunichar character = gdk_keyval_to_unicode(event->keyval);
    if (character == 0) return std::nullopt;
    return typed(character, control);
}

gboolean on_key_press(GtkWidget*, GdkEventKey* event, gpointer data) {
    Window* window = window_of(data);
    const std::optional<LogicalKey> key = logical_key(event);
    const std::optional<KeyAction> action = key ? key_action(*key) : std::nullopt;
    if (!action) return FALSE;
    // A first start's hint has done its work once the pilot uses the keys.
    if (!title_parts.hint.empty()) {
        title_parts.hint.clear();
        show_title(window);
    }
    if (const TimeStep* step = std::get_if<TimeStep>(&*action)) {
        if (!takes_time_step(*step)) return TRUE;
        take_time_step(*step);
        apply_time_control(window);
        return TRUE;
    }
    if (const HostAction* host = std::get_if<HostAction>(&*action)) {
        if (*host == HostAction::show_keys) {
            platform::show_message_box(keys_box_text(), keys_box_caption);
        } else {
            step_picture_scale(window, *host);
        }
        return TRUE;
    }
    const uint16_t command = std::get<uint16_t>(*action);
    // The commands that no button gives flash none.
    if (button_rect(command)) flash_button(window, command);
    deliver(window, message::command, command);
    return TRUE;
}

}  // namespace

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

void draw_button_feedback(cairo_t* cr, const Window& window) {
    // The context draws in the picture's pixels (on_draw).
    std::optional<uint16_t> shown_pressed = window.key_flash;
    if (window.pressed && window.pressed_inside) shown_pressed = window.pressed;
    if (shown_pressed) {
        if (const auto rect = button_rect(*shown_pressed)) invert_rect(cr, *rect);
    }
    if (window.hovered && window.hovered != shown_pressed) {
        if (const auto rect = button_rect(*window.hovered)) outline_rect(cr, *rect);
    }
}

void connect_input(Window& window) {
    gtk_widget_add_events(window.map_area, GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK | GDK_POINTER_MOTION_MASK |
                                               GDK_LEAVE_NOTIFY_MASK);
    g_signal_connect(window.map_area, "button-press-event", G_CALLBACK(on_button_press), &window);
    g_signal_connect(window.map_area, "button-release-event", G_CALLBACK(on_button_release), &window);
    g_signal_connect(window.map_area, "motion-notify-event", G_CALLBACK(on_motion), &window);
    g_signal_connect(window.map_area, "leave-notify-event", G_CALLBACK(on_leave), &window);
    g_signal_connect(window.toplevel, "key-press-event", G_CALLBACK(on_key_press), &window);
}
