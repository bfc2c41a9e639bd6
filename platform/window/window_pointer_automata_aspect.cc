/*
 * Feeds clicks and scrolls to the matcher and sends the command it finds to the controls under the
 * pointer, not along the focus chain as key bindings do. The context check takes the same route by
 * position, so a binding is judged where its command will run. Other event kinds pass through
 * unhandled.
 */
#include "platform/window/window_pointer_automata_aspect.h"

#include "core/command_string.h"
#include "core/log.h"
#include "platform/interfaces/input_event.h"
#include "platform/window/window_impl.h"
#include "plugin/api_log.h"
#include "render/ui_scale.h"
#include "ui/control/command_context.h"
#include "ui/control/control.h"
#include "ui/control/messages.h"
#include "ui/control/routing.h"

namespace {

// Scroll events keep their position in a different part of the event data. Other kinds are read as
// mouse buttons, so the caller has to filter kinds first, as handle_event does.
vec2 position_of(input_event const& event) {
    if (event.kind == scroll) return {event.data.scroll.x, event.data.scroll.y};
    return {event.data.mouse_button.x, event.data.mouse_button.y};
}

}  // namespace

window_pointer_automata_aspect::window_pointer_automata_aspect(window_impl* w) : win(w) {
    w->register_aspect(this);
    automaton.set_context_check(
        [](binding_context const& context, void* data, double x, double y) {
            auto* self = static_cast<window_impl*>(data);
            context_query query = context.query();
            return route_pointer_message(message_context_query, &query, self->root_control(), x, y) != nullptr;
        },
        w);
}

bool window_pointer_automata_aspect::handle_event(input_event const& event) {
    control* root = win->root_control();
    if (!win->native_window() || !root) return false;
    if (event.kind != mouse_button && event.kind != scroll) return false;
    pointer_binding_matcher::match_result const found = automaton.handle_event(event, ui_scale());
    if (!found.command) return false;
    // An own copy, so the text does not depend on the matcher's tables while commands run.
    std::string const text = found.command;
    substring name;
    value args;
    if (!parse_command_string(substring(text), &name, &args)) {
        CORVANE_LOG_HERE << "Unable to parse command: " << text;
        return false;
    }
    vec2 const at = position_of(event);
    // Worked out once, so all repeats share one context and one position even if an earlier repeat
    // changes the tree.
    value_map const context = command_context_at_point(root, at.x, at.y);
    // A repeat of 3 sends the command up to three times, rereading the root on each pass and
    // stopping if it is gone. The event is consumed even if no control takes the command.
    for (int i = 0; i < found.repeat; ++i) {
        if (api_get_log_commands()) CORVANE_LOG_HERE << "command: " << text;
        command_message message{name, &args, &context};
        control* current = win->root_control();
        if (!current) break;
        route_pointer_message(message_run_command, &message, current, at.x, at.y);
    }
    return true;
}

void window_pointer_automata_aspect::observe_event(input_event const& event) {
    if (event.kind == mouse_button) automaton.reset_press();
}
