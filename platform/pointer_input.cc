/*
 * Turns the GDK pointer, scroll and touch signals of a window into input events for its handler,
 * and picks the cursor the window shows. Each callback gets the window record as its data, starts
 * from a zeroed event, fills it and delivers it; the pointer position, speeds and touches carried
 * from one event to the next live in the record. Whether the pointer is hidden is shared by the
 * windows, so a callback that ends the hiding clears the flag before it asks for a new shape. The
 * end of a touch-pad scroll starts a frame callback that goes on sending scroll events until the
 * motion has run out or something stops it.
 */
#include "platform/pointer_input.h"

#define GDK_DISABLE_DEPRECATION_WARNINGS
#include <gdk/gdkwayland.h>
#include <gdk/gdkx.h>
#include <gio/gio.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/drag_drop/native_drag.h"
#include "platform/gtk_tables.inc"
#include "platform/interfaces/input_event.h"
#include "platform/interfaces/window.h"
#include "platform/key_translation.h"
#include "platform/main_loop.h"
#include "platform/px_window_record.h"

namespace {

int64_t last_motion_ns = 0;  // of any window
bool pointer_hidden = false;
// The window the pointer was last hidden in: each typed key asks again.
px_window_t* hidden_in = nullptr;

// GLib's clock counts microseconds, so the result moves in steps of 1000 ns.
int64_t monotonic_ns() { return g_get_monotonic_time() * 1000; }

GtkWidget* area_of(px_window_t* window) { return static_cast<GtkWidget*>(window->drawing_area); }

// An event of the kind for the window, its fields still zero.
input_event event_for(px_window_t* window, input_event_kind kind) {
    // The callbacks rely on the zeros: a button release leaves clicks at 0, a wheel step leaves
    // smooth at 0, and touch flags are added with or.
    input_event event{};
    event.kind = kind;
    event.window = window;
    return event;
}

int int_setting(char const* name, int fallback) {
    // Looked up once, on the first call, so GTK must have started by then. Without a settings
    // object the fallback is returned.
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
    // Button 1 and those above 3 keep their GDK numbers.
    return static_cast<int>(gdk_button);
}

gboolean on_button(GtkWidget*, GdkEventButton* gdk_event, gpointer data) {
    auto* window = static_cast<px_window_t*>(data);
    // GDK sends its own double and triple press events on top of the plain presses. They are
    // dropped here because count_click does the counting; letting them through would report one
    // press twice.
    if (gdk_event->type != GDK_BUTTON_PRESS && gdk_event->type != GDK_BUTTON_RELEASE) return FALSE;
    px_end_drag_state(window);
    input_event event = event_for(window, input_event_kind::mouse_button);
    mouse_button_event_fields& button = event.data.mouse_button;
    button.x = gdk_event->x;
    button.y = gdk_event->y;
    button.factor = 1.0;
    button.button = editor_button(gdk_event->button);
    button.modifiers = pointer_modifiers_from_gdk_state(gdk_event->state);
    // Only a press counts clicks, from its time, place and button against the desktop's
    // double-click limits. The button is passed in the editor's numbering, after the swap.
    if (gdk_event->type == GDK_BUTTON_PRESS)
        button.clicks = static_cast<uint8_t>(count_click(&window->press, gdk_event->time, static_cast<int>(gdk_event->x),
                                                         static_cast<int>(gdk_event->y), button.button,
                                                         int_setting("gtk-double-click-time", 250),
                                                         int_setting("gtk-double-click-distance", 5)));
    px_deliver_event(window, event);
    return FALSE;
}

// An id of 0 means that no callback is installed, so a repeated call does nothing. It also keeps
// the removal function from being called where GTK lacks it, since no callback is ever added
// there.
void stop_kinetic_scrolling(px_window_t* window) {
    if (window->kinetic_tick_id == 0) return;
    gtk_api.gtk_widget_remove_tick_callback(area_of(window), window->kinetic_tick_id);
    window->kinetic_tick_id = 0;
}

gboolean on_motion(GtkWidget*, GdkEventMotion* gdk_event, gpointer data) {
    auto* window = static_cast<px_window_t*>(data);
    // Two negative coordinates mean that no position has been recorded yet. The first motion then
    // reports a distance of 0 instead of a jump from the placeholder, and adds nothing to the
    // speed.
    bool const known = window->pointer_x >= 0 || window->pointer_y >= 0;
    double const dx = known ? gdk_event->x - window->pointer_x : 0;
    double const dy = known ? gdk_event->y - window->pointer_y : 0;
    // A motion event that repeats the old position does not end kinetic scrolling; only real
    // movement does.
    if (std::abs(dx) > 1e-5 || std::abs(dy) > 1e-5) stop_kinetic_scrolling(window);
    int64_t const now = monotonic_ns();
    // The time passed on is in seconds: a motion 16 ms after the last one gives 0.016.
    if (known && window->last_motion_ns != 0)
        window->pointer_speed.add_motion(dx, dy, static_cast<double>(now - window->last_motion_ns) / 1e9);
    window->last_motion_ns = now;
    last_motion_ns = now;
    // Cleared before update_pointer_shape runs below, which would otherwise choose the blank
    // cursor again. The old value tells whether the shape has to be restored.
    bool const was_hidden = std::exchange(pointer_hidden, false);
    window->pointer_x = gdk_event->x;
    window->pointer_y = gdk_event->y;
    input_event event = event_for(window, input_event_kind::mouse_move);
    mouse_move_event_fields& move = event.data.mouse_move;
    move.x = gdk_event->x;
    move.y = gdk_event->y;
    move.dx = dx;
    move.dy = dy;
    move.vx = window->pointer_speed.speed_x();
    move.vy = window->pointer_speed.speed_y();
    move.modifiers = pointer_modifiers_from_gdk_state(gdk_event->state);
    px_deliver_event(window, event);
    // Comes after the delivery, so the handler has seen the new position when cursor_at asks it
    // for a shape. Outside the regions mode the shape does not depend on the position and is
    // renewed only after hiding.
    if (window->cursor_regions_mode || was_hidden) update_pointer_shape(window);
    return FALSE;
}

gboolean on_enter(GtkWidget*, GdkEventCrossing* gdk_event, gpointer data) {
    auto* window = static_cast<px_window_t*>(data);
    GtkAllocation allocation{};
    gtk_api.gtk_widget_get_allocation(area_of(window), &allocation);
    input_event event = event_for(window, input_event_kind::mouse_move);
    // The crossing signals are connected to the whole window, not the drawing area, so the area's
    // offset is taken off. With the area at (0, 30), entering at (100, 50) becomes (100, 20).
    event.data.mouse_move.x = gdk_event->x - allocation.x;
    event.data.mouse_move.y = gdk_event->y - allocation.y;
    event.data.mouse_move.modifiers = pointer_modifiers_from_gdk_state(gdk_event->state);
    // The next motion measures its distance from the point of entry, not from where the pointer
    // was before it left.
    window->pointer_x = event.data.mouse_move.x;
    window->pointer_y = event.data.mouse_move.y;
    bool const was_hidden = std::exchange(pointer_hidden, false);
    px_deliver_event(window, event);
    if (window->cursor_regions_mode || was_hidden) update_pointer_shape(window);
    return FALSE;
}

gboolean on_leave(GtkWidget* widget, GdkEventCrossing*, gpointer data) {
    auto* window = static_cast<px_window_t*>(data);
    pointer_hidden = false;
    if (window->cursor_regions_mode) {
        // A null cursor makes the GDK window use its parent's, so the last region's shape does not
        // stay behind.
        if (GdkWindow* gdk_window = gtk_api.gtk_widget_get_window(widget))
            gdk_api.gdk_window_set_cursor(gdk_window, nullptr);
    }
    input_event event = event_for(window, input_event_kind::mouse_leave);
    px_deliver_event(window, event);
    return FALSE;
}

gboolean on_kinetic_tick(GtkWidget*, GdkFrameClock* clock, gpointer data) {
    auto* window = static_cast<px_window_t*>(data);
    int64_t const frame_us = gdk_api.gdk_frame_clock_get_frame_time(clock);
    // The frame time is on the same monotonic clock as monotonic_ns, so it can be compared with
    // the start time that on_scroll hands to the kinetic state.
    window->last_scroll_ns = frame_us * 1000;
    kinetic_scroll::step const step = window->kinetic.tick(static_cast<double>(frame_us) / 1e6);
    input_event event = event_for(window, input_event_kind::scroll);
    scroll_event_fields& scroll = event.data.scroll;
    // The scroll goes to where the pointer is now. Only sx and sy carry the step; dx and dy stay
    // 0.
    scroll.x = window->pointer_x;
    scroll.y = window->pointer_y;
    scroll.sx = step.sx;
    scroll.sy = step.sy;
    scroll.modifiers = window->kinetic.modifiers;
    scroll.smooth = 1;
    px_deliver_event(window, event);
    if (!step.done) return G_SOURCE_CONTINUE;
    // Returning G_SOURCE_REMOVE drops the callback, so the id is cleared as well; otherwise
    // stop_kinetic_scrolling would later remove a callback that is already gone.
    window->kinetic_tick_id = 0;
    return G_SOURCE_REMOVE;
}

// These entries are null when the loaded GTK lacks the functions. on_scroll tests this first,
// before it calls any of them.
bool kinetic_scrolling_available() {
    return gdk_api.gdk_event_is_scroll_stop_event && gtk_api.gtk_widget_add_tick_callback &&
           gtk_api.gtk_widget_remove_tick_callback && gdk_api.gdk_frame_clock_get_frame_time;
}

// A device GDK cannot name counts as a touch pad: synthesised events have
// none.
bool from_touch_pad(GdkEventScroll* gdk_event) {
    GdkDevice* device = gdk_api.gdk_event_get_source_device(reinterpret_cast<GdkEvent*>(gdk_event));
    // Anything but a mouse counts, so touch screens and tablets are treated like touch pads too.
    return !device || gdk_api.gdk_device_get_source(device) != GDK_SOURCE_MOUSE;
}

gboolean on_scroll(GtkWidget*, GdkEventScroll* gdk_event, gpointer data) {
    auto* window = static_cast<px_window_t*>(data);
    bool const touch_pad = kinetic_scrolling_available() && gdk_event->direction == GDK_SCROLL_SMOOTH &&
                           from_touch_pad(gdk_event);
    uint32_t const modifiers = pointer_modifiers_from_gdk_state(gdk_event->state);
    // The fingers have left the pad. No event is sent for the stop itself: the last measured
    // speeds start the kinetic motion, and the frame callback sends the rest.
    if (touch_pad && gdk_api.gdk_event_is_scroll_stop_event(reinterpret_cast<GdkEvent*>(gdk_event))) {
        // Removes a callback still running, so that a window has one at most and the id kept below
        // is that of the live one.
        stop_kinetic_scrolling(window);
        window->kinetic.start(static_cast<double>(monotonic_ns()) / 1e9, window->scroll_speed_x,
                              window->scroll_speed_y, modifiers);
        window->kinetic_tick_id = gtk_api.gtk_widget_add_tick_callback(area_of(window), on_kinetic_tick, window,
                                                                       nullptr);
        return FALSE;
    }
    // Any other scroll takes over from a kinetic motion still under way.
    stop_kinetic_scrolling(window);
    input_event event = event_for(window, input_event_kind::scroll);
    scroll_event_fields& scroll = event.data.scroll;
    scroll.x = gdk_event->x;
    scroll.y = gdk_event->y;
    scroll.modifiers = modifiers;
    switch (gdk_event->direction) {
        case GDK_SCROLL_UP: scroll.dy = -1; break;
        case GDK_SCROLL_DOWN: scroll.dy = 1; break;
        case GDK_SCROLL_LEFT: scroll.dx = -1; break;
        case GDK_SCROLL_RIGHT: scroll.dx = 1; break;
        case GDK_SCROLL_SMOOTH:
            scroll.dx = gdk_event->delta_x;
            scroll.dy = gdk_event->delta_y;
            break;
    }
    // One wheel notch down has dy 1 and sy 3; a smooth delta of 0.5 gives 1.5.
    scroll.sx = 3 * scroll.dx;
    scroll.sy = 3 * scroll.dy;
    if (touch_pad) {
        scroll.smooth = 1;
        // The event time is in milliseconds and is 0 when the event carries none; the clock stands
        // in for it then.
        int64_t const time_ns = gdk_event->time ? int64_t{gdk_event->time} * 1000000 : monotonic_ns();
        double const interval = static_cast<double>(time_ns - window->last_scroll_ns) / 1e9;
        // Too short a gap would give a huge speed, and a long one means a new gesture, so both
        // keep the former speed. A delta of 0.5 after 10 ms gives 0.5 / 0.01 = 50 per second.
        if (interval > 0.0001 && interval < 0.1) {
            window->scroll_speed_x = scroll.dx / interval;
            window->scroll_speed_y = scroll.dy / interval;
        }
        window->last_scroll_ns = time_ns;
    }
    px_deliver_event(window, event);
    return FALSE;
}

gboolean on_touch(GtkWidget*, GdkEventTouch* gdk_event, gpointer data) {
    auto* window = static_cast<px_window_t*>(data);
    auto& touches = window->touches;
    void* const sequence = gdk_event->sequence;
    // The sequence pointer identifies a finger from its begin event to its end or cancel.
    auto held = std::find_if(touches.begin(), touches.end(), [&](auto const& t) { return t.sequence == sequence; });
    if (gdk_event->type == GDK_TOUCH_BEGIN) {
        // The cap keeps the index into the event's points below max_touch_points. Later events of
        // a finger turned away here find no entry and are swallowed below.
        if (touches.size() >= static_cast<std::size_t>(max_touch_points)) return TRUE;
        touches.push_back({gdk_event->x, gdk_event->y, gdk_event->x, gdk_event->y, sequence});
        // push_back may move the elements, so the iterator found before it is no longer valid.
        held = touches.end() - 1;
    } else {
        if (held == touches.end()) return TRUE;
        held->x = gdk_event->x;
        held->y = gdk_event->y;
    }
    bool const ended = gdk_event->type == GDK_TOUCH_END || gdk_event->type == GDK_TOUCH_CANCEL;
    input_event event = event_for(window, input_event_kind::touch);
    touch_event_fields& touch = event.data.touch;
    touch.count = static_cast<int32_t>(touches.size());
    for (std::size_t i = 0; i < touches.size(); ++i) {
        touch_point& point = touch.points[i];
        point.x = touches[i].x;
        point.y = touches[i].y;
        point.start_x = touches[i].start_x;
        point.start_y = touches[i].start_y;
        // The low 32 bits of the sequence pointer serve as the id, which stays the same while the
        // finger is down.
        point.id = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(touches[i].sequence));
        if (i == 0) point.flags |= touch_point_first;
        // Only the finger this event is about gets a began or ended flag; the others are listed
        // with their last known positions.
        if (touches.begin() + static_cast<long>(i) == held)
            point.flags |= ended ? uint32_t{touch_point_ended}
                                 : gdk_event->type == GDK_TOUCH_BEGIN ? uint32_t{touch_point_began} : 0u;
    }
    // Erased after the event is filled, so a lifted finger is still reported once. When the second
    // of two fingers lifts, this event has count 2 with one point ended, and the next has count 1.
    if (ended) touches.erase(held);
    if (window->handler) window->handler->handle_event(event);
    // TRUE ends the signal's emission, so GTK's own touch handling does not run after this.
    return TRUE;
}

void show_cursor_type(px_window_t* window, int type) {
    GdkWindow* gdk_window = gtk_api.gtk_widget_get_window(static_cast<GtkWidget*>(window->gtk_window));
    // There is no GDK window until the widget is realized.
    if (!gdk_window) return;
    // Every paint asks again; setting the same shape would still go to the
    // server.
    GdkCursor* const shown = gdk_api.gdk_window_get_cursor(gdk_window);
    if (type == no_cursor_type) {
        if (shown) gdk_api.gdk_window_set_cursor(gdk_window, nullptr);
        return;
    }
    if (shown && static_cast<int>(gdk_api.gdk_cursor_get_cursor_type(shown)) == type) return;
    GdkCursor* cursor = gdk_api.gdk_cursor_new_for_display(gtk_api.gtk_widget_get_display(area_of(window)),
                                                           static_cast<GdkCursorType>(type));
    gdk_api.gdk_window_set_cursor(gdk_window, cursor);
    // The GDK window holds its own reference to the cursor.
    if (cursor) g_object_unref(cursor);
}

}  // namespace

void connect_pointer_input(px_window_t* window) {
    auto* widget = static_cast<GtkWidget*>(window->gtk_window);
    auto connect = [window](void* instance, char const* signal, GCallback callback) {
        g_signal_connect_data(instance, signal, callback, window, nullptr, GConnectFlags(0));
    };
    connect(widget, "enter-notify-event", G_CALLBACK(on_enter));
    connect(widget, "leave-notify-event", G_CALLBACK(on_leave));
    GtkWidget* area = area_of(window);
    // A drawing area does not get these events unless it asks for them.
    gtk_api.gtk_widget_add_events(area, GDK_POINTER_MOTION_MASK | GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK |
                                            GDK_SCROLL_MASK | GDK_TOUCH_MASK | GDK_SMOOTH_SCROLL_MASK);
    connect(area, "button-press-event", G_CALLBACK(on_button));
    connect(area, "button-release-event", G_CALLBACK(on_button));
    connect(area, "scroll-event", G_CALLBACK(on_scroll));
    connect(area, "motion-notify-event", G_CALLBACK(on_motion));
    // gtk_check_version returns null when the version is new enough, so touch is connected from
    // GTK 3.4 on.
    if (!gtk_api.gtk_check_version(3, 4, 0)) connect(area, "touch-event", G_CALLBACK(on_touch));
}

void update_pointer_shape(px_window_t* window) {
    if (!window) return;
    if (pointer_hidden) {
        show_cursor_type(window, blank_cursor_type);
        return;
    }
    int kind = window->cursor_kind;
    if (window->cursor_regions_mode) {
        kind = cursor_kind_at(window->cursor_regions, window->pointer_x, window->pointer_y);
        // Outside the regions the handler decides; without a handler kind 0 leaves the window
        // without a cursor of its own.
        if (kind < 0) kind = window->handler ? window->handler->cursor_at(window->pointer_x, window->pointer_y) : 0;
    }
    show_cursor_type(window, gdk_cursor_type_of_kind(kind));
}

void forget_hidden_pointer() { pointer_hidden = false; }

void px_window_set_cursor(px_window_t* window, int kind) {
    if (!window) return;
    // Must be off before the update, which would otherwise go by the regions and ignore the kind.
    window->cursor_regions_mode = false;
    window->cursor_kind = kind;
    update_pointer_shape(window);
}

void px_window_set_cursor_regions(px_window_t* window, px_cursor_region const* regions, int count) {
    if (!window) return;
    // Only stores a copy; the shape follows at the next update. A zero or negative count empties
    // the list.
    window->cursor_regions.assign(regions, regions + (count > 0 ? count : 0));
}

void px_window_use_cursor_regions(px_window_t* window) {
    if (!window) return;
    window->cursor_regions_mode = true;
    update_pointer_shape(window);
}

void px_window_hide_pointer(px_window_t* window) {
    // The last motion counts in whichever window it happened: after one at 10.0 s, a key at 10.1 s
    // leaves the pointer alone and one at 10.3 s hides it. A second window asking while the first
    // is hidden still gets its own blank cursor.
    if (!window || (pointer_hidden && hidden_in == window) || monotonic_ns() - last_motion_ns < 250'000'000) return;
    pointer_hidden = true;
    hidden_in = window;
    show_cursor_type(window, blank_cursor_type);
}

void px_window_begin_pointer_capture(px_window_t*) {}
void px_window_end_pointer_capture(px_window_t*) {}
