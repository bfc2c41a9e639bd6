#pragma once
// The quick panel and the input panel a plug-in opens in a window: its
// items become the panel's rows, and a highlighted or chosen row, a typed,
// confirmed or cancelled text reach the plug-in's callbacks as events.
// Main thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "core/ref_counted.h"
#include "plugin/host/plugin_callback.h"
#include "plugin/transport/api_records.h"

// Quick-panel flags of the plug-in.
constexpr uint32_t plugin_quick_panel_monospace = 1;
constexpr uint32_t plugin_quick_panel_keep_open = 2;
// The select callback hears the event that chose the row too.
constexpr uint32_t plugin_quick_panel_want_event = 4;

// Always 0. The select callback hears the chosen row, or -1, once and in a
// later turn of the main loop; at once when the window is gone or there are
// no items, never when the panel is busy.
int32_t api_window_show_quick_panel(uint32_t window_id, std::vector<plugin_api::overlay_item> const& items,
                                    SP<plugin_callback> select, SP<plugin_callback> highlight, uint32_t flags,
                                    int32_t selected_index, std::string const& placeholder);
// The view id of the panel's input field; 0 when the window is gone.
uint32_t api_window_show_input_panel(uint32_t window_id, std::string const& caption, std::string const& initial_text,
                                     SP<plugin_callback> done, SP<plugin_callback> change, SP<plugin_callback> cancel);
