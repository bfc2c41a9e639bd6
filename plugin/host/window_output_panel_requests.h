#pragma once
// The window requests over named output panels ("output." plus a name) and
// the list of bottom panels. View ids are the plug-in ids of the panels'
// text controls. Main thread only.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/ref_counted.h"
#include "plugin/host/plugin_callback.h"

using view_id_pair = std::pair<uint32_t, uint32_t>;

// Finds or makes the panel and resets it, with an input line below the
// output exactly when `on_input` is set (it hears each entered line). The
// panel "exec" is always listed. (output view, input view or 0); (0, 0)
// when the window is gone or has no text services.
view_id_pair api_window_create_output_panel(uint32_t window_id, std::string const& name, bool unlisted,
                                            SP<plugin_callback> on_input);
// The ids the panel's controls already have, nothing registered; the input
// view only while the panel listens for lines.
view_id_pair api_window_find_output_panel(uint32_t window_id, std::string const& name);
int32_t api_window_destroy_output_panel(uint32_t window_id, std::string const& name);
// The shown panel's name; empty when none is shown.
std::string api_window_active_panel(uint32_t window_id);
// Every listed panel in ascending byte order.
std::vector<std::string> api_window_panels(uint32_t window_id);
