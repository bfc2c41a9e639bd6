#pragma once
// How the plug-in requests reach the editor's windows: the application
// hands over its window list at start, and the requests name windows and
// sheets by the ids of the registries here. Main thread only.

#include <cstdint>
#include <vector>

#include "plugin/host/api_object_ids.h"

class edit_window;
class sheet;
class window_list;

class plugin_window_source {
public:
    virtual ~plugin_window_source() = default;
    // Every window in the list's order.
    virtual std::vector<edit_window*> windows() const = 0;
    // The window plug-ins call active: the last shown one, or null.
    virtual edit_window* current_window() const = 0;
    // The application's list with its histories; null in a host without one.
    virtual window_list* application_list() const { return nullptr; }
};

// Null until set, and after it is set to null at shutdown.
void set_plugin_window_source(plugin_window_source* source);
plugin_window_source* current_plugin_window_source();

api_object_ids<edit_window>& plugin_window_ids();
api_object_ids<sheet>& plugin_sheet_ids();

// Null for an unknown id or a window that is no longer in the list.
edit_window* find_window_by_id(uint32_t window_id);
SP<sheet> find_sheet_by_id(uint32_t sheet_id);
