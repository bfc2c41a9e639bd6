/*
 * Gives both text drag handlers their shared answer to an event: zero or more is returned as it
 * stands, -1 leaves the event to the handler.
 */
#include "tandril/text/control/drag/drag_answers.h"

#include <cmath>

#include "platform/interfaces/input_event.h"
#include "platform/interfaces/key_codes.h"
#include "ui/drag/drag_handler.h"

namespace {

bool is_modifier(int32_t code) {
    // Code 0 counts as a modifier, so it does not end the drag.
    return code == 0 || code == key_codes::ctrl || code == key_codes::shift || code == key_codes::alt ||
           code == key_codes::super;
}

}  // namespace

int drag_answer_for_keys_and_buttons(input_event const& event, int button) {
    switch (event.kind) {
    case key:
        return is_modifier(event.data.key.key) ? drag_unused : drag_finished_pass_on;
    case character:
        return drag_finished_pass_on;
    case mouse_button:
        // A click count of zero marks the release; other button events are swallowed.
        return event.data.mouse_button.button == button && event.data.mouse_button.clicks == 0 ? drag_finished
                                                                                                : drag_used;
    case mouse_move:
        // Stops NaN and infinity before a handler stores them as its pointer.
        return std::isfinite(event.data.mouse_move.x) && std::isfinite(event.data.mouse_move.y) ? -1 : drag_used;
    default:
        return -1;
    }
}
