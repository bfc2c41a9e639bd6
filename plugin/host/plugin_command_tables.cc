#include "plugin/host/plugin_command_tables.h"

#include "app/window/edit_window.h"
#include "plugin/host/plugin_view_registry.h"
#include "plugin/host/plugin_windows.h"

void clear_plugin_command_tables() {
    plugin_views().clear_commands();
    plugin_window_source* source = current_plugin_window_source();
    if (!source) return;
    for (edit_window* window : source->windows()) window->clear_commands();
}
