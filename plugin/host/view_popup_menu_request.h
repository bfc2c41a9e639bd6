#pragma once
// Request 189: a plug-in's menu of strings below the view's first caret.
// Main thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "core/ref_counted.h"
#include "plugin/host/plugin_callback.h"

// Shows one entry per item at the b end of the first selection region, one
// line lower; `on_select` (may be null) hears the chosen index, or -1 when
// the menu closes without a choice, and -1 at once when there is no item,
// no text control or no native window to show it in. The flags and the
// selected index are not used. Always 0.
int32_t api_view_show_popup_table(uint32_t view_id, std::vector<std::string> const& items,
                                  SP<plugin_callback> on_select, uint32_t flags, int32_t selected_index);
