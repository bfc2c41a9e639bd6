#include "plugin/host/input_check_requests.h"

#include "app/quick_panel/command_input_handler.h"
#include "app/window/edit_window.h"
#include "plugin/host/find_view_by_id.h"
#include "plugin/host/find_view_command.h"
#include "plugin/host/plugin_windows.h"
#include "plugin/plugin_loader.h"
#include "ui/commands/command.h"

bool is_command_in_palette(std::string const& name) {
    plugin_window_source* source = current_plugin_window_source();
    edit_window* window = source ? source->current_window() : nullptr;
    return window && window->palette_lists_command(substring(name));
}

bool command_accepts_input(command* found, std::string const& name, value const& args) {
    auto* asking = dynamic_cast<input_command*>(found);
    if (!asking) return false;
    value_map const context;
    if (!found->is_enabled(args, &context) || !is_command_in_palette(name)) return false;
    // The step is only asked for: it goes again as the answer does.
    return asking->create_input_handler(args, &context).handler != nullptr;
}

bool api_can_accept_input(std::string const& name, value const& args) {
    plugin_loader* plugins = current_plugin_loader();
    command* found = plugins ? plugins->find_application_command(substring(name)) : nullptr;
    return command_accepts_input(found, name, args);
}

bool api_view_can_accept_input(uint32_t view_id, std::string const& name, value const& args) {
    tandril_text_control* control = find_control_by_id(view_id);
    if (!control) return false;
    return command_accepts_input(find_view_command(*control, substring(name)), name, args);
}

bool api_window_can_accept_input(uint32_t window_id, std::string const& name, value const& args) {
    edit_window* window = find_window_by_id(window_id);
    if (!window) return false;
    return command_accepts_input(window->find_command(substring(name)), name, args);
}
