/*
 * Turns element numbers into calls on an edit_window found by id. Both functions look the window
 * up on every request and keep no pointer, so an id whose window is gone gets false or 0.
 */
#include "plugin/host/window_ui_element_requests.h"

#include "app/window/edit_window.h"
#include "app/window/panes/pane_container_control.h"
#include "plugin/host/plugin_windows.h"

bool api_window_is_ui_element_visible(uint32_t window_id, uint32_t element) {
    edit_window* window = find_window_by_id(window_id);
    if (!window) return false;
    switch (element) {
    case plugin_ui_side_bar: return window->current_flags().side_bar_visible;
    case plugin_ui_minimap: return window->minimap_shown();
    case plugin_ui_tabs: return window->tabs_shown();
    case plugin_ui_status_bar: return window->status_bar_shown();
    case plugin_ui_menu: return window->is_menu_visible();
    case plugin_ui_open_files: return window->open_files_shown();
    default: return false;
    }
}

int32_t api_window_set_ui_element_visible(uint32_t window_id, uint32_t element, bool visible, bool animate) {
    edit_window* window = find_window_by_id(window_id);
    if (!window) return 0;
    switch (element) {
    case plugin_ui_side_bar:
        // This part has only a toggle, so the state is compared first: asking to show a bar that
        // is already shown would otherwise hide it.
        if (window->current_flags().side_bar_visible != visible) window->toggle_side_bar(animate);
        break;
    case plugin_ui_minimap: window->set_minimap_visible(visible); break;
    // The setter speaks of hiding, so true must become tab_strip_shown, not be passed through.
    case plugin_ui_tabs: window->set_tabs_hidden(visible ? tab_strip_shown : tab_strip_hidden); break;
    case plugin_ui_status_bar:
        if (window->status_bar_shown() != visible) window->toggle_status_bar();
        break;
    case plugin_ui_menu:
        if (window->is_menu_visible() != visible) window->toggle_menu();
        break;
    case plugin_ui_open_files: window->set_open_files_visible(visible); break;
    // A combined number such as 3 lands here and changes nothing.
    default: break;
    }
    return 0;
}
