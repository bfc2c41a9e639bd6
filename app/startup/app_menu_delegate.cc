/*
 * Connects native menu items to commands, by a command string that is parsed into a name and
 * arguments. Running and updating both walk the focus chain from the focused control outwards and
 * turn to the application's commands last, so an item shows the state of what it would run. Both
 * share the member context: each update replaces it, a run only when asked to keep it. Without a
 * window the chain and the context are empty, which leaves the application's commands.
 */
#include "app/startup/app_menu_delegate.h"

#include <map>
#include <string>
#include <vector>

#include "core/command_string.h"
#include "core/expand_variables.h"
#include "core/log.h"
#include "platform/interfaces/window.h"
#include "platform/native_window.h"
#include "platform/px_init.h"
#include "plugin/api_log.h"
#include "ui/bindings/key_binding_table.h"
#include "ui/commands/caption_from_command_name.h"
#include "ui/commands/command.h"
#include "ui/commands/event_arguments.h"
#include "ui/control/command_context.h"
#include "ui/control/control.h"
#include "ui/control/messages.h"
#include "ui/control/routing.h"

namespace {

::window* window_of(px_window_t* native) {
    if (!native) return nullptr;
    // The handler may be of another class; the cast then gives null, which the code below treats
    // as having no window.
    return dynamic_cast<::window*>(px_window_get_event_handler(native));
}

// From the focused control back to the root.
std::vector<SP<control>> focus_chain(::window* w) {
    // The chain holds counted references, so a control stays valid while the loops use it, even if
    // a command takes it out of the window.
    std::vector<SP<control>> chain;
    if (w && w->root_control()) w->root_control()->collect_focus_chain(&chain);
    return {chain.rbegin(), chain.rend()};
}

// The key equivalent shows only where each "panel" condition holds in the
// window; other conditions are left to the key handling.
bool panel_contexts_hold(key_binding const& binding, ::window* w) {
    for (binding_context const& c : binding.contexts) {
        if (c.key != "panel") continue;
        context_query const query = c.query();
        // A missing window fails only a binding that has a "panel" condition; one without any
        // holds everywhere.
        if (!w || !w->root_control() ||
            !send_to_focus_chain(message_context_query, const_cast<context_query*>(&query), w->root_control()))
            return false;
    }
    return true;
}

// Only strings can stand in for variables in a caption, so members of other kinds are left out.
std::map<std::string, std::string> string_members(value_map const& context) {
    std::map<std::string, std::string> variables;
    for (auto const& [key, member] : context) {
        if (member.kind() == vkSTRING) variables[std::string(key)] = member.as_string();
    }
    return variables;
}

}  // namespace

app_menu_delegate::app_menu_delegate(function<command*(substring name)> application_command,
                                     key_binding_table* bindings)
    : application_command(std::move(application_command)), bindings(bindings) {}

void app_menu_delegate::run_menu_command(substring text, px_window_t* native, px_popup_point const* point,
                                         bool keep_context, bool add_event) {
    run_in(text, window_of(native), point, keep_context, add_event);
}

void app_menu_delegate::update_menu_item(substring text, px_window_t* native, px_popup_point const* point,
                                         px_menu_item_state* state, string_buffer* scratch) {
    state_in(text, window_of(native), point, state, scratch);
}

void app_menu_delegate::compute_context(::window* w, px_popup_point const* point) {
    control* root = w ? w->root_control() : nullptr;
    if (!root) {
        // Clearing matters: otherwise commands would be judged by the context of an earlier
        // window.
        context = value_map();
    } else if (point) {
        context = command_context_at_point(root, point->x, point->y);
    } else {
        context = command_context(root);
    }
}

void app_menu_delegate::run_in(substring text, ::window* w, px_popup_point const* point, bool keep_context,
                               bool add_event) {
    if (api_get_log_commands()) log_helper() << "command: " << text;
    substring name;
    value args;
    if (!parse_command_string(text, &name, &args)) {
        log_helper() << "Unable to parse command: " << text;
        return;
    }
    if (add_event) {
        // The event needs an object to live in. Null arguments become one, and arguments of
        // another kind are replaced; members already in an object stay, as do those of an existing
        // "event".
        if (args.kind() != vkOBJECT) args.set_object();
        value& event = args.as_object()["event"];
        if (event.kind() != vkOBJECT) event.set_object();
        add_modifier_keys(&event, px_get_modifier_state());
    }
    if (keep_context) compute_context(w, point);
    // Without keep_context the commands get a null context and the one from the last update stays
    // as it was.
    value_map const* used = keep_context ? &context : nullptr;
    for (SP<control> const& c : focus_chain(w)) {
        // The first control that reports the command as run ends the search, so it runs at most
        // once.
        if (c->run_command(name, args, used)) return;
    }
    command* fallback = application_command ? application_command(name) : nullptr;
    // Controls decide for themselves in run_command, but the application's command is run directly
    // and has to be asked here whether it is enabled.
    if (fallback && fallback->is_enabled(args, used)) fallback->run(args, used);
}

// The parameter hides the member of the same name: commands are judged by the caller's context,
// which may be null.
command* app_menu_delegate::find_enabled_command(substring name, value const& args, value_map const* context,
                                                 ::window* w) {
    for (SP<control> const& c : focus_chain(w)) {
        command* found = c->find_command(name);
        // A disabled command near the focus does not end the search; an enabled one further out,
        // or the application's, can still be found.
        if (found && found->is_enabled(args, context)) return found;
    }
    command* fallback = application_command ? application_command(name) : nullptr;
    return fallback && fallback->is_enabled(args, context) ? fallback : nullptr;
}

void app_menu_delegate::state_in(substring text, ::window* w, px_popup_point const* point, px_menu_item_state* state,
                                 string_buffer* scratch) {
    substring name;
    value args;
    if (!parse_command_string(text, &name, &args)) {
        log_helper() << "Unable to parse command: " << text;
        // An item that cannot be parsed is hidden, with its raw text as the caption.
        state->enabled = false;
        state->visible = false;
        state->caption = text;
        return;
    }
    compute_context(w, point);
    // Disabled commands are collected too, since one of them must supply the caption when none is
    // enabled. The order is that of the search: focus first, application last.
    std::vector<command*> candidates;
    for (SP<control> const& c : focus_chain(w)) {
        if (command* found = c->find_command(name)) candidates.push_back(found);
    }
    if (command* fallback = application_command ? application_command(name) : nullptr) candidates.push_back(fallback);

    if (candidates.empty()) {
        state->enabled = false;
        // Nobody knows the command. A plain item stays visible but disabled, while one with an
        // "index" argument, such as {"index": 3}, is hidden.
        state->visible = !args.has_member("index");
        if (state->caption.empty()) {
            *scratch = substring(caption_from_command_name(name));
            // The caption is taken from the bytes in scratch because the string returned by the
            // call ends with the statement above. Scratch must therefore stay unchanged while the
            // caption is in use.
            state->caption = substring(scratch->data, scratch->data + scratch->length);
        }
        return;
    }
    command* chosen = nullptr;
    for (command* c : candidates) {
        if (c->is_enabled(args, &context)) {
            chosen = c;
            break;
        }
    }
    state->enabled = chosen != nullptr;
    // With none enabled, the command nearest the focus describes the item. The list is not empty
    // here, so front is valid.
    if (!chosen) chosen = candidates.front();

    // A caption given by the menu takes precedence; the command is asked only when there is none.
    if (state->caption.empty()) {
        *scratch = substring(chosen->caption(args, &context));
        state->caption = substring(scratch->data, scratch->data + scratch->length);
    } else if (state->caption.find('$')) {
        *scratch = substring(expand_variables(string_members(context), state->caption));
        state->caption = substring(scratch->data, scratch->data + scratch->length);
    }
    // These also come from a disabled command, so an item can be greyed and checked at once.
    state->visible = chosen->is_visible(args, &context);
    state->checked = chosen->is_checked(args);

    // A window's own table replaces the shared one entirely; a command it does not bind is not
    // looked up in the other.
    key_binding_table* table = w && w->key_bindings() ? w->key_bindings() : bindings;
    if (!table) return;
    value bound_args = args;
    // Bindings are searched by the formatted command, so the "event" a run adds must not take
    // part. Arguments of only {"event": {}} become {} and then null, and match a binding without
    // arguments. The copy keeps args intact.
    if (bound_args.kind() == vkOBJECT) {
        bound_args.as_object().erase("event");
        if (bound_args.as_object().empty()) bound_args.set_null();
    }
    key_binding const* binding = table->find_binding_for_command(substring(format_command_string(name, bound_args)));
    // On this return, as on the one without a table, the key equivalents already in state are left
    // as they were.
    if (!binding || !panel_contexts_hold(*binding, w)) return;
    state->key_bindings.clear();
    // A binding of several keys gives one entry for each, in the order they are pressed.
    for (key_spec const& k : binding->keys)
        state->key_bindings.push_back({k.key, k.modifiers, static_cast<uint32_t>(k.character)});
}
