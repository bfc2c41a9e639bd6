/*
 * Turns GTK's key, focus and input-method signals into input events for the window's handler. A
 * key is offered to the handler first, then to the input method, and only if both decline it to
 * the menu bar and GTK itself. Text the input method commits comes back through its own signal,
 * one event per code point. The held modifiers and the window's menu flags are shared with the
 * menu bar code, which is why focus changes caused by menus are kept from the handler.
 */
#include "platform/window_input.h"

#define GDK_DISABLE_DEPRECATION_WARNINGS
#include <gdk/gdkwayland.h>
#include <gdk/gdkx.h>
#include <gio/gio.h>
#include <gtk/gtk.h>

#include "core/log.h"
#include "core/utf_conversions.h"
#include "platform/drag_drop/native_drag.h"
#include "platform/global_settings.h"
#include "platform/gtk_tables.inc"
#include "platform/interfaces/input_client.h"
#include "platform/interfaces/key_codes.h"
#include "platform/interfaces/window.h"
#include "platform/key_translation.h"
#include "platform/main_loop.h"
#include "platform/pointer_input.h"
#include "platform/px_init.h"
#include "platform/px_window_record.h"
#include "platform/system_settings.h"
#include "platform/window_menu_bar.h"

// GDK reports the modifiers as they were before the key went down: pressing Shift while Ctrl is
// held arrives with Ctrl alone, and the key's own bit has to be added. The press of an ordinary
// key changes nothing.
void update_modifier_state(key_event_fields const& key) {
    if (!key.pressed) {
        px_set_modifier_state(key.modifiers);
    } else if (uint32_t const bit = modifier_bit_of_key(key.key)) {
        px_set_modifier_state(key.modifiers | bit);
    }
}

namespace {

// Takes lower-case ASCII letters and digits only; an upper-case code does not match.
bool is_letter_or_digit(int32_t key) { return (key >= 'a' && key <= 'z') || (key >= '0' && key <= '9'); }

// Serves both press and release. TRUE ends GTK's handling of the key, FALSE lets the window's
// default handler go on to mnemonics and accelerators.
gboolean on_key(GtkWidget*, GdkEventKey* gdk_event, gpointer data) {
    auto* window = static_cast<px_window_t*>(data);
    if (!window->handler) return FALSE;
    translated_key translated = translate_key_event(gdk_event);
    key_event_fields const& key = translated.event.data.key;
    update_modifier_state(key);
    if (key.pressed) px_end_drag_state(window);
    // A key without a translation is only logged here; it is still delivered below.
    if (key.pressed && key.key == 0 && !translated.no_mapping)
        CORVANE_LOG_HERE << "unknown key: " << gdk_event->keyval << " modifiers: " << gdk_event->state
                         << " hardware code: " << gdk_event->hardware_keycode
                         << " string: " << (gdk_event->string ? gdk_event->string : "");
    bool const auto_hidden = window->menu_bar && window->menu_hidden && px_reveal_menu();
    bool const alt = key.key == key_codes::alt;
    // Pressing Alt arms the reveal and any other key, pressed or released, disarms it. Alt down,
    // Alt up leaves it armed, while Alt down, F down, F up, Alt up does not.
    if (auto_hidden && key.pressed && alt) window->menu_revealed = true;
    if (auto_hidden && !alt) window->menu_revealed = false;
    // Copied before delivery, because the handler may move the focus and on_focus clears the flag.
    bool const revealed = window->menu_revealed;
    translated.event.window = window;
    if (px_deliver_event(window, translated.event)) return TRUE;
    // Text that this key completes arrives in on_commit, possibly before this call returns.
    if (gtk_api.gtk_im_context_filter_keypress(static_cast<GtkIMContext*>(window->im_context), gdk_event)) return TRUE;
    // What is held besides Alt and Shift: Alt+Shift+F leaves nothing and may reveal the menu bar,
    // Ctrl+Alt+F leaves Ctrl and may not.
    uint32_t const others = key.modifiers & ~(key_modifier::alt | key_modifier::shift);
    if (auto_hidden && !gtk_api.gtk_widget_is_visible(static_cast<GtkWidget*>(window->menu_bar))) {
        bool const alt_letter = key.pressed && (key.modifiers & key_modifier::alt) && !others &&
                                is_letter_or_digit(key.key);
        bool const alt_tapped = !key.pressed && alt && key.modifiers == 0 && revealed;
        if (alt_letter || alt_tapped) reveal_menu_bar(window);
    }
    // Alt with a letter or digit, and F10, can open a menu once FALSE is returned, so the items
    // are refreshed just before.
    bool const menu_key = key.pressed && (((key.modifiers & key_modifier::alt) && !(key.modifiers & key_modifier::ctrl) &&
                                           is_letter_or_digit(key.key)) ||
                                          key.key == key_codes::function_key(10));
    if (menu_key) refresh_menu_items(window);
    return FALSE;
}

void deliver_plain(px_window_t* window, input_event_kind kind) {
    input_event event{};
    event.kind = kind;
    event.window = window;
    px_deliver_event(window, event);
}

// Focus changes while a menu is open, and the one a closing popup causes,
// stay with the menus.
gboolean on_focus(GtkWidget*, GdkEventFocus* gdk_event, gpointer data) {
    auto* window = static_cast<px_window_t*>(data);
    forget_hidden_pointer();
    // popup_closed excuses a single focus change and is cleared by it, whereas menu_open holds for
    // as long as the menu does. In both cases has_focus keeps its value and the handler hears
    // nothing.
    if (window->menu_open || window->popup_closed) {
        window->popup_closed = false;
        update_pointer_shape(window);
        return FALSE;
    }
    bool const focused = gdk_event->in != 0;
    window->menu_revealed = false;
    forget_cursor_blink_period();
    window->has_focus = focused;
    if (focused) {
        gtk_api.gtk_im_context_focus_in(static_cast<GtkIMContext*>(window->im_context));
    } else {
        // Releases that happen while another window has the focus are not seen here; without this,
        // a modifier held while switching away would stay held.
        px_set_modifier_state(0);
        gtk_api.gtk_im_context_focus_out(static_cast<GtkIMContext*>(window->im_context));
    }
    deliver_plain(window, focused ? input_event_kind::focus_in : input_event_kind::focus_out);
    if (!focused) refresh_menu_items(window);
    update_pointer_shape(window);
    return FALSE;
}

// Each complete code point of the committed text is one character event.
void on_commit(GtkIMContext*, gchar* text, gpointer data) {
    auto* window = static_cast<px_window_t*>(data);
    // The decoder's state is carried from byte to byte: for the bytes C3 A9 the first only changes
    // the state, and the second completes U+00E9 and sends one event. A sequence cut off by the
    // end of the text sends none.
    unsigned state = utf8_accept;
    char32_t cp = 0;
    for (auto const* p = reinterpret_cast<unsigned char const*>(text); *p; ++p) {
        unsigned const next = decode_utf8(&state, &cp, *p);
        if (next == utf8_reject) {
            // Starts afresh after an invalid sequence; the byte that broke it is dropped with it.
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

// Answers that the text around the caret is empty. TRUE marks the request as handled, so the input
// method works without context from the document.
gboolean on_retrieve_surrounding(GtkIMContext* context, gpointer) {
    gtk_api.gtk_im_context_set_surrounding(context, "", 0, 0);
    return TRUE;
}

// Deletes around every caret, in one edit of the focused control.
gboolean on_delete_surrounding(GtkIMContext*, gint offset, gint count, gpointer data) {
    auto* window = static_cast<px_window_t*>(data);
    px_input_client* client = window->handler ? window->handler->input_client() : nullptr;
    if (!client) return FALSE;
    std::vector<px_input_selection> ranges = client->selections();
    for (px_input_selection& range : ranges) {
        long const caret = range.b;
        // The offset counts from the caret, which is the b end; the other end of a selection is
        // ignored. With the caret at 10, an offset of -2 and a count of 2 give the range 8 to 10.
        range = {caret + offset, caret + offset + count};
    }
    client->insert_text(substring(), ranges);
    return TRUE;
}

}  // namespace

// The window's GTK widget and input-method context must exist already. The handlers keep the bare
// window pointer, so the record has to outlive both or be disconnected from them.
void connect_window_input(px_window_t* window) {
    auto* widget = static_cast<GtkWidget*>(window->gtk_window);
    g_signal_connect_data(widget, "key-press-event", G_CALLBACK(on_key), window, nullptr, GConnectFlags(0));
    g_signal_connect_data(widget, "key-release-event", G_CALLBACK(on_key), window, nullptr, GConnectFlags(0));
    g_signal_connect_data(widget, "focus-in-event", G_CALLBACK(on_focus), window, nullptr, GConnectFlags(0));
    g_signal_connect_data(widget, "focus-out-event", G_CALLBACK(on_focus), window, nullptr, GConnectFlags(0));
    connect_pointer_input(window);
    g_signal_connect_data(window->im_context, "commit", G_CALLBACK(on_commit), window, nullptr, GConnectFlags(0));
    g_signal_connect_data(window->im_context, "delete-surrounding", G_CALLBACK(on_delete_surrounding), window, nullptr,
                          GConnectFlags(0));
    g_signal_connect_data(window->im_context, "retrieve-surrounding", G_CALLBACK(on_retrieve_surrounding), window,
                          nullptr, GConnectFlags(0));
}

void px_window_set_ime_cursor_location(px_window_t* window, double left, double top, double right, double bottom) {
    if (!window) return;
    GtkAllocation allocation{};
    gtk_api.gtk_widget_get_allocation(static_cast<GtkWidget*>(window->drawing_area), &allocation);
    // Adds the drawing area's place in its parent and drops fractions: with the area at (0, 25), a
    // caret at (10.7, 40) is reported at (10, 65).
    GdkRectangle const area{static_cast<int>(left) + allocation.x, static_cast<int>(top) + allocation.y,
                            static_cast<int>(right - left), static_cast<int>(bottom - top)};
    gtk_api.gtk_im_context_set_cursor_location(static_cast<GtkIMContext*>(window->im_context), &area);
}

// Tells the input method alone; has_focus stays as it is and no focus event is sent.
void px_window_ime_focus_in(px_window_t* window) {
    if (window) gtk_api.gtk_im_context_focus_in(static_cast<GtkIMContext*>(window->im_context));
}

void px_window_ime_focus_out(px_window_t* window) {
    if (window) gtk_api.gtk_im_context_focus_out(static_cast<GtkIMContext*>(window->im_context));
}

void px_window_text_input_focused(px_window_t*) {}
