#pragma once
// A quick-panel item as a plug-in sent it, in the form the panel's rows
// take.

#include "plugin/transport/api_records.h"
#include "ui/theme/overlay_item.h"

::overlay_item quick_panel_row_item(plugin_api::overlay_item const& item);
