/*
 * Follows the pointer with routed queries and switches between two modes. Outside tool_tip_mode,
 * entering a control starts a timer that opens the first tip; inside it, a new control's tip opens
 * straight from the mouse move, and leaving all controls starts a timer that ends the mode. The
 * timer callback checks the state again when it fires, so hide can leave it running.
 */
#include "platform/window/window_tooltip_aspect.h"

#include <algorithm>
#include <cmath>

#include "platform/interfaces/input_event.h"
#include "platform/native_window.h"
#include "platform/window/default_window_factory.h"
#include "platform/window/tool_tip_placement.h"
#include "platform/window/window_impl.h"
#include "ui/control/control.h"
#include "ui/control/messages.h"
#include "ui/control/routing.h"
#include "ui/control/ui_clock.h"

namespace {

// A timer started on entering a control fires after 650 ms, so an undisturbed rest passes the 618
// ms check with 32 ms to spare.
constexpr int show_delay_ms = 650;
constexpr int64_t least_rest_ms = 618;
// Dialog, popup, no header bar, kept above, transparent, and bit 16.
constexpr unsigned tool_tip_window_flags = 0x10139;

}  // namespace

window_tooltip_aspect::window_tooltip_aspect(window_impl* w, timer_scheduler* timers, default_window_factory* factory)
    : win(w), timers(timers), factory(factory) {}

window_tooltip_aspect::~window_tooltip_aspect() {
    // The callback captures this, so it must not fire after the aspect is gone.
    if (timer) timers->cancel(timer);
    close_tip_window();
}

bool window_tooltip_aspect::handle_event(input_event const& event) {
    if (!win->root_control()) return false;
    switch (event.kind) {
    case mouse_button:
    case focus_out:
    case mouse_leave: hide(); break;
    case mouse_move: moved(event.data.mouse_move.x, event.data.mouse_move.y); break;
    default: break;
    }
    return false;
}

void window_tooltip_aspect::observe_event(input_event const& event) {
    if (event.kind == mouse_button) hide();
}

bool window_tooltip_aspect::rested_long_enough() const {
    return ui_now_milliseconds() - change_time >= least_rest_ms;
}

void window_tooltip_aspect::restart_timer(bool show_check) {
    // One timer serves both purposes, so starting a check to show cancels a pending check to end
    // the mode, and the other way round.
    if (timer) timers->cancel(timer);
    timer = timers->set_timeout(
        [this, show_check] {
            // The timer has fired, so the handle is dropped before anything else can try to cancel
            // it.
            timer = nullptr;
            if (show_check) {
                px_window_t* native = win->native_window();
                bool const focused = px_window_has_focus(native) || px_window_parent_has_focus(native);
                // Things may have changed during the wait: after a click, for instance, hide has
                // cleared current and the tip stays closed.
                if (tool_tip_mode || !current || !focused || !rested_long_enough()) return;
                tool_tip_mode = true;
                show();
            } else {
                if (!tool_tip_mode || current || !rested_long_enough()) return;
                close_tip_window();
                tool_tip_mode = false;
            }
        },
        show_delay_ms);
}

void window_tooltip_aspect::moved(double px, double py) {
    has_tool_tip_message query{px, py, nullptr};
    control* c = route_pointer_message(message_has_tool_tip, &query, win->root_control(), px, py);
    void const* id = c ? query.tool_tip : nullptr;
    if (tool_tip_mode) {
        if (!c && current) restart_timer(false);
    } else if (c != current) {
        restart_timer(true);
    }
    // Moves within the same tip end here, so they neither restart the rest time nor shift the
    // stored position. The identity tells apart several tips offered by one control. The timer
    // choice above has to come first, as it needs the old value of current.
    if (c == current && id == identity) return;
    current = c;
    identity = id;
    x = px;
    y = py;
    change_time = ui_now_milliseconds();
    if (c && tool_tip_mode) show();
    else if (!c && tip_window) close_tip_window();
}

// The member is cleared and the handler detached before the close, so this object is not called
// back about a window it has already given up.
void window_tooltip_aspect::close_tip_window() {
    window* open = tip_window;
    tip_window = nullptr;
    if (!open) return;
    open->set_handler(nullptr);
    open->close();
}

// With current cleared, the next move over the same control counts as a fresh arrival and waits
// the full delay again.
void window_tooltip_aspect::hide() {
    close_tip_window();
    tool_tip_mode = false;
    change_time = ui_now_milliseconds();
    identity = nullptr;
    current = nullptr;
}

void window_tooltip_aspect::closed(window* gone) {
    // Compared first, so that news of an older window does not drop the pointer to a newer one.
    if (gone == tip_window) tip_window = nullptr;
}

void window_tooltip_aspect::show() {
    close_tip_window();
    has_tool_tip_message query{x, y, nullptr};
    // Asked again because the tree may have changed since the last move; the counted reference
    // keeps the control alive while it builds its tip.
    SP<control> const c = route_pointer_message(message_has_tool_tip, &query, win->root_control(), x, y);
    current = c.get();
    identity = c ? query.tool_tip : nullptr;
    if (!c) return;
    create_tool_tip_message create{x, y, {}, nullptr, c->frame()};
    if (!c->handle_message(message_create_tool_tip, &create) || !create.created) return;
    SP<control> const tip = create.created;
    rect anchor = create.anchor;
    // The anchor is relative to the parent, so the parent's place in the window is added: 10,5 to
    // 60,25 inside a parent at 100,40 becomes 110,45 to 160,65.
    if (control* parent = c->parent()) {
        rect const p = parent->rect_in_window();
        anchor = {anchor.x0 + p.x0, anchor.y0 + p.y0, anchor.x1 + p.x0, anchor.y1 + p.y0};
    }
    size_constraints_answer const size = tip->size_constraints(0, 0);
    // Rounded up so the window is not smaller than the tip wants: 120.3 becomes 121.
    double const w = std::ceil(size.preferred.x), h = std::ceil(size.preferred.y);
    window* made = factory->create_window(win, "", factory->extra_flags | tool_tip_window_flags, tip.get(), w, h);
    tip->add_attributes(attr_expanded, true);
    if (!made) return;
    made->set_handler(this);
    vec2 const place = tool_tip_position(anchor, px_get_window_origin(win->native_window()), w, h);
    // Placed before it is shown, so the tip does not first appear elsewhere and then jump.
    px_window_set_position(made->native_window(), place.x, place.y);
    px_window_show(made->native_window(), true);
    tip_window = made;
}
