/*
 * Runs a single restartable timer from pointer moves and sends the rest message when it expires.
 * Consumed and unconsumed events are treated alike, so it works wherever it stands among the
 * aspects.
 */
#include "platform/window/window_hover_aspect.h"

#include "platform/interfaces/input_event.h"
#include "platform/window/window_impl.h"
#include "ui/control/messages.h"
#include "ui/control/routing.h"

namespace {

constexpr int rest_delay_ms = 400;

}  // namespace

window_hover_aspect::window_hover_aspect(window_impl* w, timer_scheduler* timers) : win(w), timers(timers) {}

// The timer's callback captures a bare this and must not fire afterwards.
window_hover_aspect::~window_hover_aspect() { cancel(); }

void window_hover_aspect::cancel() {
    if (rest_timer) timers->cancel(rest_timer);
    rest_timer = nullptr;
}

bool window_hover_aspect::handle_event(input_event const& event) {
    observe_event(event);
    return false;
}

void window_hover_aspect::observe_event(input_event const& event) {
    if (!win->root_control()) return;
    switch (event.kind) {
    case key:
    case character:
    case mouse_button:
    case mouse_leave:
    case scroll:
    case resized:
    case focus_out: cancel(); break;
    case mouse_move: {
        auto const& m = event.data.mouse_move;
        // A move that goes nowhere (the one re-sent after layout) is no
        // new rest.
        if ((m.dx == 0 && m.dy == 0) || win->is_dragging()) break;
        // Real movement restarts the wait: moves at 0 and 300 ms give a rest at 700 ms.
        cancel();
        rest_x = m.x;
        rest_y = m.y;
        rest_timer = timers->set_timeout(
            [this] {
                // Cleared before the message, so an event raised by a handler does not cancel a
                // timer that has already fired.
                rest_timer = nullptr;
                hover_rest_message rest{rest_x, rest_y};
                route_pointer_message(message_hover_rest, &rest, win->root_control(), rest_x, rest_y);
            },
            rest_delay_ms);
        break;
    }
    default: break;
    }
}
