/*
 * Holds the application's window source and the id registries through which requests find windows
 * and sheets. A window must be known to the registry and be in the source's present list, while a
 * sheet lookup asks the registry alone. The source is borrowed, so it must stay alive until it is
 * replaced or set to null.
 */
#include "plugin/host/plugin_windows.h"

#include <algorithm>

#include "app/window/edit_window.h"
#include "app/window/sheets/sheet.h"

namespace {

plugin_window_source* window_source = nullptr;

}  // namespace

void set_plugin_window_source(plugin_window_source* source) { window_source = source; }

plugin_window_source* current_plugin_window_source() { return window_source; }

api_object_ids<edit_window>& plugin_window_ids() {
    static api_object_ids<edit_window> ids;
    return ids;
}

api_object_ids<sheet>& plugin_sheet_ids() {
    static api_object_ids<sheet> ids;
    return ids;
}

edit_window* find_window_by_id(uint32_t window_id) {
    if (!window_source) return nullptr;
    SP<edit_window> const found = plugin_window_ids().find(window_id);
    std::vector<edit_window*> const windows = window_source->windows();
    // A window that has left the list gives null even when the registry still finds it.
    return found && std::find(windows.begin(), windows.end(), found.get()) != windows.end() ? found.get() : nullptr;
}

SP<sheet> find_sheet_by_id(uint32_t sheet_id) { return plugin_sheet_ids().find(sheet_id); }
