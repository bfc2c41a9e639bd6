#pragma once
// Walks the sheets of the application's windows as the plug-in requests see
// them: every window in the list's order, its tabs in group and tab order,
// then its transient (preview) sheets. Main thread only.

#include <vector>

#include "app/window/edit_window.h"
#include "app/window/sheets/sheet_list.h"
#include "plugin/host/plugin_windows.h"

inline std::vector<edit_window*> plugin_source_windows() {
    plugin_window_source* source = current_plugin_window_source();
    return source ? source->windows() : std::vector<edit_window*>{};
}

// visit(edit_window&, sheet&, bool transient).
template <typename Visit>
void for_each_plugin_sheet(Visit const& visit) {
    for (edit_window* window : plugin_source_windows()) {
        for (SP<sheet> const& s : window->sheets()) visit(*window, *s, false);
        for (SP<sheet> const& s : window->sheet_list()->transient_sheets()) visit(*window, *s, true);
    }
}
