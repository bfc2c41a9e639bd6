/*
 * Stops wheel turns at the overlay and offers keys to the host before the base control.
 */
#include "app/window/panes/overlay_control.h"

#include "platform/interfaces/input_event.h"

bool overlay_control::on_input(input_event const& event) {
    if (event.kind == input_event_kind::scroll) return true;
    if (event.kind == input_event_kind::key && host && host->on_key(event)) return true;
    return control::on_input(event);
}
