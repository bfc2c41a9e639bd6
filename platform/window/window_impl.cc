/*
 * Joins a native window to a tree of controls: native events pass through the aspects in order,
 * layout settles the tree, and paint draws the dirty parts. Ticks drive animations and the running
 * drag from the native frame clock, or from a timer if there is none, and stop when neither needs
 * them. The native window can go first, leaving a null pointer, so entry points check for it.
 * Callbacks posted for later hold a token instead of the window and do nothing once it is
 * destroyed. Aspects are optional too, and calls that need a missing one do nothing or give a
 * neutral answer.
 */
#include "platform/window/window_impl.h"

#include <algorithm>
#include <cmath>

#include "core/clock.h"
#include "core/log.h"
#include "core/main_thread_queue.h"
#include "platform/interfaces/input_event.h"
#include "platform/main_loop.h"
#include "platform/native_window.h"
#include "platform/window/dump_control_tree.h"
#include "platform/window/open_windows.h"
#include "platform/window/window_basic_aspect.h"
#include "platform/window/window_drag_enabler.h"
#include "platform/window/window_input_automata_aspect.h"
#include "platform/window/window_pointer_automata_aspect.h"
#include "plugin/api_log.h"
#include "render/geometry_ops.h"
#include "render/render_context.h"
#include "ui/control/control.h"
#include "ui/control/dirty_groups.h"
#include "ui/control/draw_control.h"
#include "ui/control/messages.h"
#include "ui/control/paint_frame.h"
#include "ui/control/routing.h"

namespace {

constexpr int timer_tick_ms = 16;
// Bounds the loop in restyle_and_lay_out, where hover and layout can keep changing each other.
constexpr int most_layout_passes = 5;
// Shift, ctrl, alt, super and altgr; the dump wants exactly ctrl and alt.
constexpr uint32_t dump_mask = 0x3e0;
constexpr uint32_t dump_modifiers = 0xc0;

// Per process, not per window, so the time is logged once.
bool first_paint_logged = false;

bool needs_layout(control* root) { return root->needs_layout() || root->descendant_needs_layout(); }

void size_to_window(control* root, px_window_t* native) {
    vec2 const size = px_window_get_size(native);
    root->set_frame({0, 0, size.x, size.y});
}

}  // namespace

window_impl::window_impl(px_window_t* native, control* root)
    : native(native), root(root), alive(new alive_token(this)) {
    px_window_set_event_handler(native, this);
    // At the end, so a new window counts as the latest one until another gains focus.
    open_window_list().push_back(this);
}

window_impl::~window_impl() {
    // Callbacks still queued share this token and find null instead of a destroyed window.
    alive->window = nullptr;
    // Others may still hold the root, so it must not keep pointing at this window.
    if (root) root->set_window(nullptr);
    aspects.clear();
    std::erase(open_window_list(), this);
}

void window_impl::show(bool flag) {
    if (native) px_window_show(native, flag);
}

void window_impl::close() {
    if (closed) return;
    closed = true;
    px_window_hide(native);
    SP<alive_token> const token = alive;
    // Destruction waits, since close may be called from a handler of this very window. By then the
    // window object may be gone, or a closed event may have cleared native, so both are checked.
    px_defer_late_callback([token] {
        window_impl* w = token->window;
        if (w && w->native) px_window_destroy(w->native);
    });
    // A close from outside any event still reaches the end of a pass.
    schedule_idle_update();
}

void window_impl::invalidate_all() {
    if (root) invalidate(root->frame());
}

void window_impl::invalidate(rect area) {
    if (area.x0 >= area.x1 || area.y0 >= area.y1 || !native) return;
    // Rounds outwards so that partly covered pixels are repainted: 10.2 to 20.1 becomes 10 to 21.
    px_window_invalidate(native, static_cast<int>(std::floor(area.x0)), static_cast<int>(std::floor(area.y0)),
                         static_cast<int>(std::ceil(area.x1)), static_cast<int>(std::ceil(area.y1)));
}

// False means no pixels were moved and the caller has to repaint instead, as with a step of 1.5.
// An empty area with whole edges counts as done.
bool window_impl::scroll_pixels(rect area, vec2 by) {
    auto const whole = [](double v) { return std::floor(v) == v; };
    // A pixel cut by the area's edge cannot move with only its part inside.
    if (!native || !whole(by.x) || !whole(by.y) || !whole(area.x0) || !whole(area.y0) || !whole(area.x1) ||
        !whole(area.y1))
        return false;
    if (area.x0 >= area.x1 || area.y0 >= area.y1) return true;
    return px_window_scroll_pixels(native, static_cast<int>(area.x0), static_cast<int>(area.y0),
                                   static_cast<int>(area.x1), static_cast<int>(area.y1), static_cast<int>(by.x),
                                   static_cast<int>(by.y));
}

void window_impl::begin_drag(drag_handler* drag) {
    if (drag_enabler) drag_enabler->begin_drag(drag);
}

void window_impl::end_drag() {
    if (drag_enabler) drag_enabler->end_drag();
}

bool window_impl::is_dragging() { return drag_enabler && drag_enabler->is_dragging(); }

void window_impl::invalidate_resize_handles() {
    if (drag_enabler) drag_enabler->invalidate_resize_handles();
}

void window_impl::set_resize_handle_root(control* c) {
    if (drag_enabler) drag_enabler->set_resize_handle_root(c);
}

void window_impl::set_root_control(control* c) {
    if (root) {
        // Hover and touch references go first, before the old tree loses its window.
        if (basic_aspect) basic_aspect->forget_root();
        root->set_window(nullptr);
    }
    root = c;
    if (!root) return;
    root->set_window(this);
    // The new root is sized and laid out at once, without waiting for a resize event.
    size_to_window(root.get(), native);
    root->layout_if_needed();
}

void window_impl::start_animating(control* c) {
    // Duplicates are kept: a control added twice is stepped twice per tick, and each stop removes
    // one entry.
    animated.push_back(c);
    start_ticking();
}

void window_impl::stop_animating(control* c) {
    auto found = std::find(animated.begin(), animated.end(), c);
    if (found != animated.end()) animated.erase(found);
}

void window_impl::start_ticking() {
    if (ticking || !native) return;
    ticking = true;
    // The flag is set beforehand and lets one tick source run at a time. Without native frame
    // ticks the timer takes over.
    if (!px_window_start_frame_ticks(native)) post_timer_tick();
}

void window_impl::post_timer_tick() {
    SP<alive_token> const token = alive;
    px_run_on_main_thread(
        [token] {
            if (window_impl* w = token->window) w->tick(time_now_seconds(), false);
        },
        timer_tick_ms);
}

void window_impl::frame_tick(double seconds) { tick(seconds, true); }

void window_impl::tick(double seconds, bool from_frame_clock) {
    if (!animated.empty()) {
        // A copy with references, because a step may start or stop animations or drop a control.
        // The latest added is stepped first.
        std::vector<SP<control>> const stepped(animated.begin(), animated.end());
        for (auto it = stepped.rbegin(); it != stepped.rend(); ++it)
            if (!(*it)->step_animations(seconds)) stop_animating(it->get());
    }
    if (drag_enabler && drag_enabler->active_drag()) {
        SP<drag_handler> const drag = drag_enabler->active_drag();
        drag->tick(seconds);
    }
    // Asked again, since the tick above may have ended the drag or begun another.
    drag_handler* const drag = drag_enabler ? drag_enabler->active_drag() : nullptr;
    if (animated.empty() && !(drag && drag->wants_ticks())) {
        // Lets a later start_ticking start a source again; while this stays true it returns early.
        ticking = false;
        if (from_frame_clock && native) px_window_stop_frame_ticks(native);
        return;
    }
    // The frame clock repeats by itself, but a timer tick fires once and must be posted anew.
    if (!from_frame_clock) post_timer_tick();
}

void window_impl::reset_key_input() {
    if (key_aspect) key_aspect->reset();
}

bool window_impl::is_active() { return native && px_window_has_focus(native); }

double window_impl::scale_factor() { return native ? px_window_get_scale_factor(native) : 1.0; }

void window_impl::pointer_area_changed(rect old_area, rect new_area) {
    if (basic_aspect) basic_aspect->pointer_area_changed(old_area, new_area);
}

void window_impl::set_key_bindings(key_binding_table* table) {
    if (key_aspect) key_aspect->matcher().set_table(table);
}

key_binding_table* window_impl::key_bindings() { return key_aspect ? key_aspect->matcher().bindings() : nullptr; }

void window_impl::set_mouse_bindings(pointer_binding_table* table) {
    if (mouse_aspect) mouse_aspect->matcher().set_table(table);
}

pointer_binding_table* window_impl::mouse_bindings() {
    return mouse_aspect ? mouse_aspect->matcher().bindings() : nullptr;
}

bool window_impl::handle_event(input_event const& event) {
    if (!native) return false;
    if (event.kind == input_event_kind::closed) {
        // Cleared before the handler hears of it, so get_open_windows already leaves this window
        // out. The handler may destroy the window, and nothing after the call touches a member.
        native = nullptr;
        if (handler) handler->closed(this);
        return true;
    }
    if (event.kind == mouse_button && api_log_control_tree_flag.load(std::memory_order_relaxed) && root) {
        auto const& b = event.data.mouse_button;
        // On release of button 1. Modifier bits outside the mask are ignored: 0xc1 matches, while
        // 0xe0, with one more masked modifier, does not.
        if (b.button == 1 && b.clicks == 0 && (b.modifiers & dump_mask) == dump_modifiers)
            CORVANE_LOG_HERE << "control tree at: " << b.x << "," << b.y << "\n"
                             << dump_control_tree(root.get(), 0, b.x, b.y);
    }
    // The size stands for no taker. If aspect 1 of 4 consumes the event, 0 has already declined
    // it, and 2 and 3 just observe.
    std::size_t taker = aspects.size();
    for (std::size_t i = 0; i < aspects.size(); ++i) {
        if (taker == aspects.size()) {
            if (aspects[i]->handle_event(event)) taker = i;
        } else {
            aspects[i]->observe_event(event);
        }
    }
    return taker != aspects.size();
}

void window_impl::paint(px_render_context* context, rect const* dirty, int count, rect clip) {
    if (!first_paint_logged) {
        first_paint_logged = true;
        CORVANE_LOG_HERE << "first paint time: " << seconds_since_startup();
    }
    if (!root) return;
    paint_frame_scope const frame;
    for (dirty_group const& group : group_dirty_rects(dirty, count)) {
        // Each group is drawn under its own clip, so distant dirty areas do not force a repaint of
        // what lies between them.
        rect const bounds = intersect(group.bounds, clip);
        context->save(false);
        context->clip_rect(bounds);
        draw_control(context, root.get(), group.rects.data(), static_cast<int>(group.rects.size()), bounds, {0, 0});
        context->restore();
    }
}

void window_impl::restyle_and_lay_out(bool after_event) {
    if (!root) return;
    // Handlers run during these passes and may replace the root; the reference keeps the tree
    // being worked on alive.
    SP<control> const kept = root;
    while (kept->needs_update() || kept->descendant_needs_update()) kept->update_if_needed();
    // Whatever the event changed may have moved the splitters; the next pointer move collects them
    // again.
    if (after_event) invalidate_resize_handles();
    for (int pass = 0; pass < most_layout_passes; ++pass) {
        kept->layout_if_needed();
        // Follows each layout, because the move's hover handlers may dirty the layout again. A
        // control that shrinks away from the pointer on hover could go on so for ever; the pass
        // limit stops it.
        if (basic_aspect) basic_aspect->resend_pointer_if_pending();
        if (!needs_layout(kept.get())) break;
    }
}

void window_impl::layout() { restyle_and_lay_out(false); }

void window_impl::update() { restyle_and_lay_out(true); }

bool window_impl::can_close() { return handler ? handler->can_close(this) : true; }

void window_impl::close_requested(function<void(bool) &&> answer) {
    reset_key_input();
    // The handler may answer later, as it owns the callback; with no handler the answer is yes at
    // once.
    if (handler) handler->close_requested(this, std::move(answer));
    else std::move(answer)(true);
}

int window_impl::cursor_at(double x, double y) {
    // During a drag the handler decides the shape, whatever control lies under the pointer.
    if (drag_enabler && drag_enabler->active_drag()) return drag_enabler->active_drag()->cursor();
    cursor_message message{x, y, 0};
    route_pointer_message(message_cursor, &message, root.get(), x, y);
    return message.cursor;
}

drag_answer window_impl::drag_enter(std::vector<substring> const& types, int actions, double x, double y) {
    // Entering needs no path of its own: the drag enabler sends enter whenever the target differs
    // from the one it tracks.
    return drag_motion(types, actions, x, y);
}

drag_answer window_impl::drag_motion(std::vector<substring> const& types, int actions, double x, double y) {
    // Without a root there is nothing to route to, and the empty answer refuses the drag.
    return drag_enabler && root ? drag_enabler->drag_motion(types, actions, x, y) : drag_answer{};
}

void window_impl::drag_leave() {
    if (drag_enabler) drag_enabler->drag_leave();
}

int window_impl::drop(px_drag_drop_data const& data, double x, double y) {
    return drag_enabler ? drag_enabler->drop(data, x, y) : 0;
}

px_input_client* window_impl::input_client() {
    // Stays null unless a control on the focus chain fills it in.
    input_client_message message{nullptr};
    send_to_focus_chain(message_input_client, &message, root.get());
    return message.client;
}
