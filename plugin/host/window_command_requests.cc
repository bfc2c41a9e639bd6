#include "plugin/host/window_command_requests.h"

#include "app/window/edit_window.h"
#include "core/command_string.h"
#include "core/log.h"
#include "plugin/api_log.h"
#include "plugin/host/plugin_windows.h"

int32_t api_window_run_command(uint32_t window_id, std::string const& name, value const& args) {
    edit_window* window = find_window_by_id(window_id);
    if (!window) return 0;
    if (api_get_log_commands()) log_helper() << "command: " << format_command_string(substring(name), args);
    window->run_command(substring(name), args, nullptr);
    return 0;
}
