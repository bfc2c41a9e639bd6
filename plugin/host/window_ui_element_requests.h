#pragma once
// The window requests that read and set whether a part of the window's
// chrome is shown. Main thread only.

#include <cstdint>

// The parts by number; a combination of bits names none.
enum plugin_ui_element : uint32_t {
    plugin_ui_side_bar = 1,
    plugin_ui_minimap = 2,
    plugin_ui_tabs = 4,
    plugin_ui_status_bar = 8,
    plugin_ui_menu = 16,
    plugin_ui_open_files = 32,
};

// False for another number or a window that is gone.
bool api_window_is_ui_element_visible(uint32_t window_id, uint32_t element);
// Only the side bar slides when `animate` is set. Always 0.
int32_t api_window_set_ui_element_visible(uint32_t window_id, uint32_t element, bool visible, bool animate);
