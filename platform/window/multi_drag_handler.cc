/*
 * Makes several drag handlers act as one: events and ticks go to each in turn, and their answers
 * and cursors are merged. Handlers that finish leave the list, and the whole finishes once the
 * list is empty.
 */
#include "platform/window/multi_drag_handler.h"

#include <algorithm>

#include "platform/system_settings.h"

int multi_drag_handler::handle_event(input_event const& event) {
    bool handled = false;
    // A copy, so that a handler finishing on the way shifts nothing.
    std::vector<SP<drag_handler>> const walk = handlers;
    for (SP<drag_handler> const& h : walk) {
        int const answer = h->handle_event(event);
        if (answer == drag_unused) continue;
        handled = true;
        // The copy has its own SP, so h stays usable after the erase.
        if (answer == drag_finished || answer == drag_finished_pass_on) std::erase(handlers, h);
    }
    // Checked before handled, so the last handler's end is reported as finished and not merely as
    // used.
    if (handlers.empty()) return drag_finished;
    return handled ? drag_used : drag_unused;
}

int multi_drag_handler::cursor() {
    unsigned merged = 0;
    for (SP<drag_handler> const& h : handlers) merged = px_merge_cursors(merged, static_cast<unsigned>(h->cursor()));
    return static_cast<int>(merged);
}

void multi_drag_handler::tick(double seconds) {
    // Ticks also walk a copy, so a change to the list during a tick cannot invalidate the loop.
    std::vector<SP<drag_handler>> const walk = handlers;
    for (SP<drag_handler> const& h : walk) h->tick(seconds);
}

bool multi_drag_handler::wants_ticks() {
    return std::any_of(handlers.begin(), handlers.end(), [](SP<drag_handler> const& h) { return h->wants_ticks(); });
}
