/*
 * Stands between the window's events and the rest of the aspects while a drag runs, and otherwise
 * watches for a press that should start one. Resize handles are collected lazily: events mark them
 * stale and the next pointer move gathers them once, also giving the native window their cursor
 * regions. A running drag is held in one place, and beginning and ending it brackets the native
 * pointer capture. Touches are turned into pointer events and fed back through the same entry
 * point, so both kinds of input share one path. Native drag and drop is separate and tracks just
 * its current target.
 */
#include "platform/window/window_drag_enabler.h"

#include <cstring>

#include "platform/interfaces/drag_drop_data.h"
#include "platform/interfaces/input_event.h"
#include "platform/pointer_input.h"
#include "platform/window/multi_drag_handler.h"
#include "platform/window/window_impl.h"
#include "platform/window/window_pointer_automata_aspect.h"
#include "ui/control/control.h"
#include "ui/control/messages.h"
#include "ui/control/pointer_gesture_state.h"
#include "ui/control/routing.h"
#include "ui/control/ui_clock.h"

namespace {

// What a drag handler sees of a scroll: a move at its position.
input_event scroll_as_move(input_event const& event) {
    input_event move = event;
    move.kind = mouse_move;
    // A scroll does not move the pointer, so the handler must see no distance or speed.
    move.data.mouse_move.dx = move.data.mouse_move.dy = 0;
    move.data.mouse_move.vx = move.data.mouse_move.vy = 0;
    move.data.mouse_move.modifiers = event.data.scroll.modifiers;
    return move;
}

input_event synthesized(px_window_t* native, input_event_kind kind, vec2 at, uint8_t clicks) {
    input_event e{};
    e.kind = kind;
    e.window = native;
    if (kind == mouse_button) {
        e.data.mouse_button.x = at.x + 0.5;
        e.data.mouse_button.y = at.y + 0.5;
        // Read back in press_on_handles, where half of it widens each handle: a touch reaches 6
        // units beyond the edges.
        e.data.mouse_button.factor = 12.0;
        e.data.mouse_button.button = 1;
        e.data.mouse_button.clicks = clicks;
        e.data.mouse_button.modifiers = 1;
    } else {
        e.data.mouse_move.x = at.x;
        e.data.mouse_move.y = at.y;
    }
    return e;
}

}  // namespace

window_drag_enabler::window_drag_enabler(window_impl* w, window_pointer_automata_aspect* mouse)
    : win(w), mouse_bindings(mouse) {
    w->register_aspect(this);
}

window_drag_enabler::~window_drag_enabler() = default;

bool window_drag_enabler::handle_event(input_event const& event) {
    px_window_t* native = win->native_window();
    if (!native) return false;
    if (active) {
        // Keeps the handler alive through its own call, which may end the drag or start another.
        SP<drag_handler> const drag = active;
        bool const is_scroll = event.kind == scroll;
        // The drag is dropped without offering the handler this event.
        if (event.kind == drag_cancel) {
            end_drag();
            return true;
        }
        // Relies on the enum order: kinds up to mouse_leave go to the drag, while others, such as
        // a resize, take the ordinary path below and leave it running.
        if (event.kind <= mouse_leave || is_scroll) {
            input_event const seen = is_scroll ? scroll_as_move(event) : event;
            int const answer = drag->handle_event(seen);
            if (answer == drag_unused || answer == drag_used) {
                px_window_set_cursor(native, drag->cursor());
                if (active == drag && drag->wants_ticks()) win->start_ticking();
                // A scroll is left unconsumed so that the content under the drag can still scroll.
                return !is_scroll;
            }
            // The handler may have begun a new drag while answering; that one must survive.
            if (active == drag) end_drag();
            if (mouse_bindings) {
                mouse_bindings->handle_event(seen);
                // It has had the event: when the event goes on, the later
                // offer must not run the same release binding again.
                mouse_bindings->reset_press();
            }
            // With another answer the event carries on below as if no drag had been running, so a
            // press can start a new one.
            if (answer == drag_finished) return !is_scroll;
        }
    }
    control* root = win->root_control();
    if (!root) return false;
    // Such events may change the layout. Marking is cheap, and a click followed by twenty moves
    // collects the handles once.
    if (event.kind != mouse_move && event.kind != mouse_leave) handles_stale = true;
    switch (event.kind) {
    case mouse_move:
        if (handles_stale) {
            refresh_handles();
            handles_stale = false;
        }
        return false;
    case mouse_button: return press_on_handles(event);
    case input_event_kind::touch: return touch(event);
    default: return false;
    }
}

bool window_drag_enabler::press_on_handles(input_event const& event) {
    auto const& b = event.data.mouse_button;
    // A click count of zero is a release; a drag starts on a press of button 1.
    if (b.clicks == 0 || b.button != 1) return false;
    double const d = b.factor / 2;
    SP<multi_drag_handler> multi;
    // A copy: making a drag may change the tree.
    std::vector<resize_handle> const under = handles;
    for (resize_handle const& h : under) {
        // Handles may be older than the tree, and a drag made earlier in this loop may have taken
        // an owner out of the window.
        if (!h.owner || h.owner->window() != win) continue;
        // The area grows by d on each side: a splitter at x 100 to 104 with factor 12 is hit from
        // 94 up to, but not including, 110.
        if (!(b.x >= h.area.x0 - d && b.x < h.area.x1 + d && b.y >= h.area.y0 - d && b.y < h.area.y1 + d)) continue;
        SP<drag_handler> made = h.owner->create_resize_drag(h.id, event);
        // An owner may decline by returning null. Without a taker the press goes on to the later
        // aspects.
        if (!made) continue;
        if (!multi) multi = new multi_drag_handler;
        multi->add(std::move(made));
    }
    if (!multi) return false;
    begin_drag(multi.get());
    // The press now belongs to the drag, so the bindings must not pair it with a later release.
    if (mouse_bindings) mouse_bindings->reset_press();
    return true;
}

bool window_drag_enabler::touch(input_event const& event) {
    if (!gestures) {
        gestures = std::make_unique<pointer_gesture_state>();
        // Just drags are wanted here; taps and long presses are left to whoever gets the touch
        // next.
        gestures->tap_enabled = gestures->long_press_enabled = false;
        gestures->horizontal_drag_allowed = gestures->vertical_drag_allowed = true;
    }
    // Read before the loop, since the touch that ends a drag must still be consumed although no
    // drag is left afterwards.
    bool const was_dragging = is_dragging();
    bool press_taken = false;
    px_window_t* native = win->native_window();
    auto const& touches = event.data.touch;
    for (int i = 0; i < touches.count && i < max_touch_points; ++i) {
        touch_point const& point = touches.points[i];
        // One finger drives the pointer; other touches are skipped.
        if (!(point.flags & touch_point_first)) continue;
        gesture_steps const steps = (point.flags & touch_point_ended)
                                        ? gestures->release()
                                        : gestures->add_sample(point.x, point.y, ui_now_seconds());
        for (gesture const& g : steps.gestures) {
            if (g.kind != gesture_drag) continue;
            // A gesture that is both first and last gives a press and a release, with no move
            // between them.
            if (g.flags & gesture_first)
                press_taken |= handle_event(synthesized(native, mouse_button, g.second_position, 1));
            if (g.flags & gesture_last) handle_event(synthesized(native, mouse_button, g.second_position, 0));
            if (!(g.flags & (gesture_first | gesture_last)))
                handle_event(synthesized(native, mouse_move, g.second_position, 0));
        }
    }
    return was_dragging || press_taken;
}

// Another aspect may consume the move, but the handles must be fresh for the next press all the
// same.
void window_drag_enabler::observe_event(input_event const& event) {
    if (event.kind == mouse_move && handles_stale) {
        refresh_handles();
        handles_stale = false;
    }
}

void window_drag_enabler::refresh_handles() {
    handles.clear();
    // A handle root set by the window limits the search to its subtree; null means the whole tree.
    control* source = handle_root ? handle_root.get() : win->root_control();
    if (source) {
        rect const in_window = source->rect_in_window();
        source->collect_resize_handles(&handles, {in_window.x0, in_window.y0}, source->bounds());
    }
    std::vector<px_cursor_region> regions;
    regions.reserve(handles.size());
    for (resize_handle const& h : handles) regions.push_back({h.area.x0, h.area.y0, h.area.x1, h.area.y1, h.cursor});
    // Sent even when empty, which replaces the regions of handles that are gone.
    px_window_set_cursor_regions(win->native_window(), regions.data(), static_cast<int>(regions.size()));
}

void window_drag_enabler::set_resize_handle_root(control* c) {
    handle_root = c;
    handles_stale = true;
}

void window_drag_enabler::begin_drag(drag_handler* drag) {
    bool const replacing = active != nullptr;
    active = drag;
    if (!active) return;
    // A replaced drag already holds the capture; taking it again would leave two begins for the
    // one end in end_drag.
    if (!replacing) {
        px_window_t* native = win->native_window();
        px_window_set_cursor(native, active->cursor());
        px_window_begin_pointer_capture(native);
    }
    if (active->wants_ticks()) win->start_ticking();
}

void window_drag_enabler::end_drag() {
    if (!active) return;
    // Cleared first, so the window no longer counts as dragging during the native calls.
    active = nullptr;
    px_window_t* native = win->native_window();
    px_window_end_pointer_capture(native);
    // The drag has probably moved the splitters, so the regions are rebuilt before the cursor is
    // handed back to them.
    refresh_handles();
    handles_stale = false;
    px_window_use_cursor_regions(native);
}

drag_answer window_drag_enabler::drag_motion(std::vector<substring> const& types, int actions, double x, double y) {
    drop_data_type_message choose{x, y, &types, actions, {}};
    // Finds the target and its preferred data type in one message; the type is returned only if
    // the target also accepts the drag-over below.
    SP<control> const target = route_pointer_message(message_drop_data_type, &choose, win->root_control(), x, y);
    drag_message over{x, y, &types, actions};
    // Leave goes out before enter, so two controls are not both entered at once.
    if (target != drop_target) {
        if (drop_target) drop_target->handle_message(message_drag_leave, nullptr);
        if (target) target->handle_message(message_drag_enter, &over);
        drop_target = target;
    }
    if (!drop_target) return {};
    // Set again because the enter handler may have changed it; the drag-over answer must start
    // from what the source offers.
    over.operation = actions;
    if (drop_target->handle_message(message_drag_over, &over)) return {choose.chosen, over.operation};
    return {};
}

void window_drag_enabler::drag_leave() {
    if (!drop_target) return;
    // The local reference keeps the control alive while its handler runs.
    SP<control> const target = std::move(drop_target);
    target->handle_message(message_drag_leave, nullptr);
}

int window_drag_enabler::drop(px_drag_drop_data const& data, double x, double y) {
    // A drop can come with no target tracked; a motion at the same point looks for one and sends
    // it the usual enter and over first.
    if (!drop_target) {
        std::vector<substring> const types = data.targets();
        drag_motion(types, data.actions(), x, y);
    }
    if (!drop_target) return 0;
    // The operation starts at 0, so a target that does not set it reports that nothing was done.
    drop_message message{x, y, &data, 0};
    SP<control> const target = std::move(drop_target);
    target->handle_message(message_drop, &message);
    return message.operation;
}
