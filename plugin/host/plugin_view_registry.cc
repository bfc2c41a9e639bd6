/*
 * Maps text controls to ids and back, and tracks which view each edit token may change. The two
 * control maps are changed together, and the control pointers in them are borrowed, so a control
 * must be unregistered before it dies. A token is added, bound once to a view, checked against
 * that view and then removed.
 */
#include "plugin/host/plugin_view_registry.h"

#include "tandril/text/control/tandril_text_control.h"

uint32_t plugin_view_registry::register_control(tandril_text_control* control) {
    if (uint32_t const id = id_of(control)) return id;
    // Unregistering does not lower the counter, so the id of a control that is gone is not handed
    // to the next one.
    uint32_t const id = ++last_view_id;
    controls[id] = control;
    ids[control] = id;
    return id;
}

void plugin_view_registry::unregister_control(tandril_text_control* control) {
    auto const found = ids.find(control);
    if (found == ids.end()) return;
    // The id is read through found, so this must come before found itself is erased.
    controls.erase(found->second);
    ids.erase(found);
}

tandril_text_control* plugin_view_registry::control_of(uint32_t view_id) const {
    auto const found = controls.find(view_id);
    return found == controls.end() ? nullptr : found->second;
}

uint32_t plugin_view_registry::id_of(tandril_text_control const* control) const {
    auto const found = ids.find(control);
    return found == ids.end() ? 0 : found->second;
}

void plugin_view_registry::clear_commands() {
    // The loop walks the live map, so a control must not unregister itself from within its
    // clear_commands.
    for (auto const& [id, control] : controls) control->clear_commands();
}

uint32_t plugin_view_registry::add_edit_token() {
    // After 4294967295 comes 1, so 0 is never a token.
    last_token = last_token == UINT32_MAX ? 1 : last_token + 1;
    tokens[last_token] = 0;
    return last_token;
}

void plugin_view_registry::remove_edit_token(uint32_t token) { tokens.erase(token); }

bool plugin_view_registry::bind_edit_token(uint32_t token, uint32_t view_id) {
    auto const found = tokens.find(token);
    // A stored 0 means unbound, so view 0 cannot be bound. A second bind fails even for the same
    // view.
    if (found == tokens.end() || found->second != 0 || view_id == 0) return false;
    found->second = view_id;
    return true;
}

bool plugin_view_registry::edit_token_allows(uint32_t token, uint32_t view_id) const {
    auto const found = tokens.find(token);
    // Without the test for 0, an unbound token, which stores 0, would allow view id 0.
    return found != tokens.end() && found->second == view_id && view_id != 0;
}

plugin_view_registry& plugin_views() {
    static plugin_view_registry registry;
    return registry;
}
