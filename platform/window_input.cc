#include "platform/window_input.h"

#define GDK_DISABLE_DEPRECATION_WARNINGS
#include <gdk/gdkwayland.h>
#include <gdk/gdkx.h>
#include <gio/gio.h>
#include <gtk/gtk.h>

#include <cstring>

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

}  // namespace

void connect_window_input(px_window_t* window) {
    auto* widget = static_cast<GtkWidget*>(window->gtk_window);
    g_signal_connect_data(widget, "key-press-event", G_CALLBACK(on_key), window, nullptr, GConnectFlags(0));
    g_signal_connect_data(widget, "key-release-event", G_CALLBACK(on_key), window, nullptr, GConnectFlags(0));
    g_signal_connect_data(widget, "focus-in-event", G_CALLBACK(on_focus_in), window, nullptr, GConnectFlags(0));
    g_signal_connect_data(widget, "focus-out-event", G_CALLBACK(on_focus_out), window, nullptr, GConnectFlags(0));
    g_signal_connect_data(window->im_context, "commit", G_CALLBACK(on_commit), window, nullptr, GConnectFlags(0));
    g_signal_connect_data(window->im_context, "retrieve-surrounding", G_CALLBACK(on_retrieve_surrounding), window,
                          nullptr, GConnectFlags(0));
}
