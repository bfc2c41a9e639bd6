#include "plugin/host/window_output_panel_requests.h"

#include "app/window/edit_window.h"
#include "app/window/panels/output_panel.h"
#include "plugin/host/plugin_view_registry.h"
#include "plugin/host/plugin_windows.h"
#include "plugin/host/register_plugin_view.h"
#include "tandril/text/widget/plugin_text_widget_control.h"

namespace {

output_panel* find_output_panel(edit_window& window, std::string const& name) {
    return dynamic_cast<output_panel*>(window.find_panel("output." + name));
}

}  // namespace

view_id_pair api_window_create_output_panel(uint32_t window_id, std::string const& name, bool unlisted,
                                            SP<plugin_callback> on_input) {
    bool const exec = name == "exec";
    edit_window* window = find_window_by_id(window_id);
    if (!window) return {0, 0};
    output_panel* panel = window->create_output_panel(name, unlisted && !exec);
    if (!panel) return {0, 0};
    output_input_callback callback;
    if (on_input) callback = [on_input](std::string const& line) { on_input->call_string(line); };
    panel->reset(std::move(callback));
    uint32_t const output = register_plugin_view(panel->output_view());
    uint32_t const input = on_input && panel->input_control() ? register_plugin_view(panel->input_control()) : 0;
    return {output, input};
}

view_id_pair api_window_find_output_panel(uint32_t window_id, std::string const& name) {
    edit_window* window = find_window_by_id(window_id);
    output_panel* panel = window ? find_output_panel(*window, name) : nullptr;
    if (!panel) return {0, 0};
    uint32_t const output = plugin_views().id_of(panel->output_view());
    uint32_t const input = panel->has_input() ? plugin_views().id_of(panel->input_control()) : 0;
    return {output, input};
}

int32_t api_window_destroy_output_panel(uint32_t window_id, std::string const& name) {
    if (edit_window* window = find_window_by_id(window_id)) window->destroy_output_panel(name);
    return 0;
}

std::string api_window_active_panel(uint32_t window_id) {
    edit_window* window = find_window_by_id(window_id);
    dialog_panel_control* panel = window ? window->active_panel() : nullptr;
    return panel ? panel->name().str() : std::string();
}

std::vector<std::string> api_window_panels(uint32_t window_id) {
    edit_window* window = find_window_by_id(window_id);
    if (!window) return {};
    std::vector<std::string> listed;
    for (std::string& name : window->panel_names()) {
        dialog_panel_control* panel = window->find_panel(name);
        if (panel && !panel->is_unlisted()) listed.push_back(std::move(name));
    }
    return listed;
}
