/*
 * Delivers window events to controls and remembers enough between events to do it: the last
 * pointer position, the chain of hovered controls and the control holding the touch. The position
 * is recorded even for events an earlier aspect consumed, because layout later uses it to decide
 * whether hover needs a fresh move. That move goes back through the window, so the other aspects
 * get it as well. The hovered chain and the touch capture hold references into the tree and must
 * be dropped when the root changes.
 */
#include "platform/window/window_basic_aspect.h"

#include <algorithm>

#include "core/command_string.h"
#include "core/log.h"
#include "platform/interfaces/input_event.h"
#include "platform/native_window.h"
#include "platform/window/open_windows.h"
#include "platform/window/window_drag_enabler.h"
#include "platform/window/window_impl.h"
#include "plugin/api_log.h"
#include "ui/control/command_context.h"
#include "ui/control/control.h"
#include "ui/control/messages.h"
#include "ui/control/routing.h"

namespace {

// Right and bottom edges are outside, so a point on the border of two adjoining areas belongs to
// one of them.
bool contains(rect const& r, double x, double y) { return x >= r.x0 && x < r.x1 && y >= r.y0 && y < r.y1; }

bool listed(std::vector<SP<control>> const& list, control* c) {
    return std::any_of(list.begin(), list.end(), [&](SP<control> const& e) { return e.get() == c; });
}

// Holds references, since a focus handler may remove controls that are still to be told.
std::vector<SP<control>> focus_chain(control* root) {
    std::vector<SP<control>> chain;
    for (control* c = root; c; c = c->focused_child()) chain.emplace_back(c);
    return chain;
}

}  // namespace

bool run_command_string(control* root, substring text) {
    if (api_get_log_commands()) CORVANE_LOG_HERE << "command: " << text;
    substring name;
    value args;
    if (!parse_command_string(text, &name, &args)) {
        CORVANE_LOG_HERE << "Unable to parse command: " << text;
        return false;
    }
    // Must outlive the send below: the message carries pointers to it and to the parsed arguments.
    value_map const context = command_context(root);
    command_message message{name, &args, &context};
    return send_to_focus_chain(message_run_command, &message, root) != nullptr;
}

window_basic_aspect::window_basic_aspect(window_impl* w) : win(w) { w->register_aspect(this); }

void window_basic_aspect::remember_position(input_event const& event) {
    if (event.kind == mouse_move) {
        last_x = event.data.mouse_move.x;
        last_y = event.data.mouse_move.y;
    } else if (event.kind == mouse_leave) {
        // Negative means the pointer is outside; resend_pointer_if_pending tests for it.
        last_x = last_y = -1;
    }
}

void window_basic_aspect::observe_event(input_event const& event) { remember_position(event); }

bool window_basic_aspect::hover(input_event const& event) {
    control* root = win->root_control();
    std::vector<SP<control>> now;
    collect_hover_chain(root, &now, false, event.data.mouse_move.x, event.data.mouse_move.y);
    input_event copy = event;
    for (SP<control> const& c : hovered) {
        // Controls that drop out still get this move, then the leave, so they see the position
        // that took the pointer away. With root, A hovered and root, B now, A gets both messages,
        // B an enter and the move, root just the move.
        if (listed(now, c.get())) continue;
        c->handle_message(message_input, &copy);
        c->handle_message(message_hover_leave, nullptr);
    }
    for (SP<control> const& c : now) {
        if (!listed(hovered, c.get())) c->handle_message(message_hover_enter, nullptr);
        c->handle_message(message_input, &copy);
    }
    // Stored after the messages, because both loops compare against the old chain.
    hovered = std::move(now);
    return true;
}

bool window_basic_aspect::touch(input_event const& event) {
    input_event copy = event;
    bool taken;
    if (touch_capture) {
        // A local reference: the handler may replace the root, and forget_root then clears the
        // member.
        SP<control> const keep = touch_capture;
        taken = keep->handle_message(message_input, &copy);
    } else {
        touch_point const& first = event.data.touch.points[0];
        // Routed by where the touch began, not where it is now, so a control is found under the
        // starting point even if the finger has moved on.
        touch_capture = route_pointer_message(message_input, &copy, win->root_control(), first.start_x, first.start_y);
        taken = touch_capture != nullptr;
    }
    for (int i = 0; i < event.data.touch.count && i < max_touch_points; ++i) {
        uint32_t const flags = event.data.touch.points[i].flags;
        // The capture ends with the first touch, after the control has had the event; lifting
        // another finger leaves it in place.
        if ((flags & touch_point_ended) && (flags & touch_point_first)) touch_capture = nullptr;
    }
    return taken;
}

bool window_basic_aspect::handle_event(input_event const& event) {
    if (!win->native_window()) return false;
    remember_position(event);
    control* root = win->root_control();
    if (!root) return false;
    input_event copy = event;
    switch (event.kind) {
    case key:
    case character:
        // Controls on the focus chain get a first look at keys. A press or character they leave
        // returns false, so the aspects after this one are offered it; a release gets its second
        // pass here.
        if (pre_handle_on_focus_chain(message_input, &copy, root)) return true;
        if (event.kind == key && !event.data.key.pressed)
            return handle_on_focus_chain(message_input, &copy, root) != nullptr;
        return false;
    case mouse_button:
        return route_pointer_message(message_input, &copy, root, event.data.mouse_button.x,
                                     event.data.mouse_button.y) != nullptr;
    case scroll:
        return route_pointer_message(message_input, &copy, root, event.data.scroll.x, event.data.scroll.y) != nullptr;
    case drop_files:
        return route_pointer_message(message_input, &copy, root, event.data.drop_files.x,
                                     event.data.drop_files.y) != nullptr;
    case mouse_move: return hover(event);
    case mouse_leave:
        for (SP<control> const& c : hovered) c->handle_message(message_hover_leave, nullptr);
        hovered.clear();
        return true;
    case input_event_kind::touch: return touch(event);
    case resized: {
        vec2 const size = px_window_get_size(win->native_window());
        root->set_frame({0, 0, size.x, size.y});
        return true;
    }
    case scale_changed:
        root->propagate_scale_change(px_window_get_scale_factor(win->native_window()));
        return true;
    case command_string:
        return run_command_string(root,
                                  substring(event.data.command_string.text ? event.data.command_string.text : ""));
    case focus_in:
        // Keeps the list in activation order, ahead of the focus messages, so handlers already
        // find this window last.
        move_to_end_of_open_windows(win);
        for (SP<control> const& c : focus_chain(root)) c->send_focus_gained();
        return true;
    case focus_out:
        for (SP<control> const& c : focus_chain(root)) c->send_focus_lost();
        return true;
    default:
        // Compares enum values, so the kinds sent along the focus chain must stay contiguous.
        if (event.kind >= 15 && event.kind <= 21) return send_to_focus_chain(message_input, &copy, root) != nullptr;
        return false;
    }
}

void window_basic_aspect::pointer_area_changed(rect old_area, rect new_area) {
    if (win->is_dragging()) return;
    // Either area counts: a control moving from y 0-40 to y 60-100 under a pointer at y 20 has
    // left it, and one moving the other way has arrived.
    if (contains(old_area, last_x, last_y) || contains(new_area, last_x, last_y)) resend_pending = true;
}

void window_basic_aspect::resend_pointer_if_pending() {
    bool const pending = resend_pending;
    // Cleared before sending, so that a layout change made by the move's own handlers can ask for
    // another one.
    resend_pending = false;
    if (!pending || last_x < 0 || !win->native_window()) return;
    // The deltas stay zero, which is how window_hover_aspect tells this move from a real one and
    // keeps its timer running.
    input_event move{};
    move.kind = mouse_move;
    move.window = win->native_window();
    move.data.mouse_move.x = last_x;
    move.data.mouse_move.y = last_y;
    win->handle_event(move);
}

void window_basic_aspect::forget_root() {
    // The old controls get no leave message; their references are just released.
    hovered.clear();
    touch_capture = nullptr;
}
