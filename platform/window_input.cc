#include "platform/window_input.h"

#define GDK_DISABLE_DEPRECATION_WARNINGS
#include <gdk/gdkwayland.h>
#include <gdk/gdkx.h>
#include <gio/gio.h>
#include <gtk/gtk.h>


#include "core/log.h"
#include "core/utf_conversions.h"
#include "platform/gtk_tables.inc"
#include "platform/interfaces/key_codes.h"
#include "platform/interfaces/window.h"
#include "platform/key_translation.h"
#include "platform/main_loop.h"
#include "platform/px_init.h"
#include "platform/px_window_record.h"

namespace {

void update_modifier_state(key_event_fields const& key) {
    if (!key.pressed) {
        px_set_modifier_state(key.modifiers);
    } else if (uint32_t const bit = modifier_bit_of_key(key.key)) {
        px_set_modifier_state(key.modifiers | bit);
    }
}

gboolean on_key(GtkWidget*, GdkEventKey* gdk_event, gpointer data) {
    auto* window = static_cast<px_window_t*>(data);
    if (!window->handler) return FALSE;
    translated_key translated = translate_key_event(gdk_event);
    key_event_fields const& key = translated.event.data.key;
    update_modifier_state(key);
    if (key.pressed && key.key == 0 && !translated.no_mapping)
        CORVANE_LOG_HERE << "unknown key: " << gdk_event->keyval << " modifiers: " << gdk_event->state
                         << " hardware code: " << gdk_event->hardware_keycode
                         << " string: " << (gdk_event->string ? gdk_event->string : "");
    translated.event.window = window;
    if (px_deliver_event(window, translated.event)) return TRUE;
    return gtk_api.gtk_im_context_filter_keypress(static_cast<GtkIMContext*>(window->im_context), gdk_event);
}

void deliver_plain(px_window_t* window, input_event_kind kind) {
    input_event event{};
    event.kind = kind;
    event.window = window;
    px_deliver_event(window, event);
}

gboolean on_focus_in(GtkWidget*, GdkEventFocus*, gpointer data) {
    auto* window = static_cast<px_window_t*>(data);
    window->has_focus = true;
    gtk_api.gtk_im_context_focus_in(static_cast<GtkIMContext*>(window->im_context));
    deliver_plain(window, input_event_kind::focus_in);
    return FALSE;
}

gboolean on_focus_out(GtkWidget*, GdkEventFocus*, gpointer data) {
    auto* window = static_cast<px_window_t*>(data);
    window->has_focus = false;
    px_set_modifier_state(0);
    gtk_api.gtk_im_context_focus_out(static_cast<GtkIMContext*>(window->im_context));
    deliver_plain(window, input_event_kind::focus_out);
    return FALSE;
}

// Each complete code point of the committed text is one character event.
void on_commit(GtkIMContext*, gchar* text, gpointer data) {
    auto* window = static_cast<px_window_t*>(data);
    unsigned state = utf8_accept;
    char32_t cp = 0;
    for (auto const* p = reinterpret_cast<unsigned char const*>(text); *p; ++p) {
        unsigned const next = decode_utf8(&state, &cp, *p);
        if (next == utf8_reject) {
            state = utf8_accept;
            continue;
        }
        if (next != utf8_accept) continue;
        input_event event{};
        event.kind = input_event_kind::character;
        event.window = window;
        event.data.character.code_point = static_cast<uint32_t>(cp);
        px_deliver_event(window, event);
    }
}

gboolean on_retrieve_surrounding(GtkIMContext* context, gpointer) {
    gtk_api.gtk_im_context_set_surrounding(context, "", 0, 0);
    return TRUE;
}

int int_setting(char const* name, int fallback) {
    static GtkSettings* const settings = gtk_api.gtk_settings_get_default();
    gint value = fallback;
    if (settings) g_object_get(settings, name, &value, nullptr);
    return value;
}

// GDK numbers the middle button 2 and the right one 3; the editor the other
// way round.
int editor_button(guint gdk_button) {
    if (gdk_button == 2) return 3;
    if (gdk_button == 3) return 2;
    return static_cast<int>(gdk_button);
}

gboolean on_button(GtkWidget*, GdkEventButton* gdk_event, gpointer data) {
    auto* window = static_cast<px_window_t*>(data);
    if (gdk_event->type != GDK_BUTTON_PRESS && gdk_event->type != GDK_BUTTON_RELEASE) return FALSE;
    input_event event{};
    event.kind = input_event_kind::mouse_button;
    event.window = window;
    mouse_button_event_fields& button = event.data.mouse_button;
    button.x = gdk_event->x;
    button.y = gdk_event->y;
    button.factor = 1.0;
    button.button = editor_button(gdk_event->button);
    button.modifiers = pointer_modifiers_from_gdk_state(gdk_event->state);
    if (gdk_event->type == GDK_BUTTON_PRESS)
        button.clicks = static_cast<uint8_t>(count_click(&window->press, gdk_event->time, static_cast<int>(gdk_event->x),
                                                         static_cast<int>(gdk_event->y), button.button,
                                                         int_setting("gtk-double-click-time", 250),
                                                         int_setting("gtk-double-click-distance", 5)));
    px_deliver_event(window, event);
    return FALSE;
}

gboolean on_scroll(GtkWidget*, GdkEventScroll* gdk_event, gpointer data) {
    auto* window = static_cast<px_window_t*>(data);
    input_event event{};
    event.kind = input_event_kind::scroll;
    event.window = window;
    scroll_event_fields& scroll = event.data.scroll;
    scroll.x = gdk_event->x;
    scroll.y = gdk_event->y;
    scroll.modifiers = pointer_modifiers_from_gdk_state(gdk_event->state);
    switch (gdk_event->direction) {
        case GDK_SCROLL_UP: scroll.dy = -1; break;
        case GDK_SCROLL_DOWN: scroll.dy = 1; break;
        case GDK_SCROLL_LEFT: scroll.dx = -1; break;
        case GDK_SCROLL_RIGHT: scroll.dx = 1; break;
        case GDK_SCROLL_SMOOTH:
            scroll.dx = gdk_event->delta_x;
            scroll.dy = gdk_event->delta_y;
            scroll.smooth = 1;
            break;
    }
    scroll.sx = 3 * scroll.dx;
    scroll.sy = 3 * scroll.dy;
    px_deliver_event(window, event);
    return FALSE;
}

}  // namespace

void connect_window_input(px_window_t* window) {
    auto* widget = static_cast<GtkWidget*>(window->gtk_window);
    g_signal_connect_data(widget, "key-press-event", G_CALLBACK(on_key), window, nullptr, GConnectFlags(0));
    g_signal_connect_data(widget, "key-release-event", G_CALLBACK(on_key), window, nullptr, GConnectFlags(0));
    g_signal_connect_data(widget, "focus-in-event", G_CALLBACK(on_focus_in), window, nullptr, GConnectFlags(0));
    g_signal_connect_data(widget, "focus-out-event", G_CALLBACK(on_focus_out), window, nullptr, GConnectFlags(0));
    auto* area = static_cast<GtkWidget*>(window->drawing_area);
    gtk_api.gtk_widget_add_events(area, GDK_POINTER_MOTION_MASK | GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK |
                                            GDK_SCROLL_MASK | GDK_TOUCH_MASK | GDK_SMOOTH_SCROLL_MASK);
    g_signal_connect_data(area, "button-press-event", G_CALLBACK(on_button), window, nullptr, GConnectFlags(0));
    g_signal_connect_data(area, "button-release-event", G_CALLBACK(on_button), window, nullptr, GConnectFlags(0));
    g_signal_connect_data(area, "scroll-event", G_CALLBACK(on_scroll), window, nullptr, GConnectFlags(0));
    g_signal_connect_data(window->im_context, "commit", G_CALLBACK(on_commit), window, nullptr, GConnectFlags(0));
    g_signal_connect_data(window->im_context, "retrieve-surrounding", G_CALLBACK(on_retrieve_surrounding), window,
                          nullptr, GConnectFlags(0));
}
