#include "plugin/host/window_layout_requests.h"

#include "app/window/edit_window.h"
#include "plugin/host/plugin_windows.h"
#include "ui/panes/grid_layout.h"

value api_window_get_layout(uint32_t window_id) {
    edit_window* window = find_window_by_id(window_id);
    return window ? window->current_layout().to_value() : value();
}

int32_t api_window_set_layout(uint32_t window_id, value const& layout) {
    edit_window* window = find_window_by_id(window_id);
    if (!window || layout.kind() != vkOBJECT) return 0;
    // A layout that does not read leaves the current one.
    grid_layout grid = window->current_layout();
    grid.from_value(layout);
    window->set_layout(grid, true);
    return 0;
}
