/*
 * Gives plug-ins a window's settings ids and variables, and passes a status message or a question
 * about dragging on to it. Each call looks the window up again and goes no further when there is
 * none.
 */
#include "plugin/host/window_state_requests.h"

#include "app/window/edit_window.h"
#include "app/window/status_bar/status_bar.h"
#include "platform/interfaces/window.h"
#include "plugin/host/plugin_settings_registry.h"
#include "plugin/host/plugin_windows.h"

namespace {

// Entered on first use: the registry then keeps the layer, and its id, for
// as long as plug-ins may name it.
uint32_t settings_id(SP<settings> layer) { return layer ? plugin_settings().register_settings(std::move(layer), 0) : 0; }

}  // namespace

uint32_t api_window_settings(uint32_t window_id) {
    edit_window* window = find_window_by_id(window_id);
    return window ? settings_id(window->window_settings()) : 0;
}

uint32_t api_window_template_settings(uint32_t window_id) {
    edit_window* window = find_window_by_id(window_id);
    return window ? settings_id(window->template_settings()) : 0;
}

std::map<std::string, std::string> api_window_extract_variables(uint32_t window_id) {
    edit_window* window = find_window_by_id(window_id);
    if (!window) return {};
    std::map<std::string, std::string> variables;
    value const extracted = window->extract_variables(true);
    // Only an object can be read as key and value pairs; another kind gives the empty map.
    if (extracted.kind() != vkOBJECT) return variables;
    for (auto const& [key, text] : extracted.as_object()) {
        // The answer maps text to text, so a variable of another kind is left out, not converted.
        if (text.kind() == vkSTRING) variables[key] = text.as_string();
    }
    return variables;
}

void api_window_status_message(uint32_t window_id, std::string const& text) {
    edit_window* window = find_window_by_id(window_id);
    if (window && window->status_bar()) window->status_bar()->set_status_message(text);
}

// The window() asked here is that of the control base, which is why the edit_window is cast to it
// first.
bool api_window_is_dragging(uint32_t window_id) {
    edit_window* window = find_window_by_id(window_id);
    ::window* native = window ? static_cast<control*>(window)->window() : nullptr;
    return native && native->is_dragging();
}
