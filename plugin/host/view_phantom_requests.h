#pragma once
// The view requests over phantoms: HTML blocks a plug-in places in a view's
// text under a key interned in the buffer, each with an optional link
// callback, and found again or erased by key or by the buffer's id.

#include <cstdint>
#include <string>
#include <vector>

#include "core/ref_counted.h"
#include "html/control/html_control.h"
#include "plugin/host/plugin_callback.h"
#include "tandril/text/token/selection/selection_region.h"

class TextBuffer;

// The phantom's id in the buffer; 0 when the view is gone.
int64_t api_view_add_phantom(uint32_t view_id, std::string const& key, SelectionRegion region,
                             std::string const& content, int32_t layout, SP<plugin_callback> on_navigate);
void api_view_erase_phantoms(uint32_t view_id, std::string const& key);
void api_view_erase_phantom(uint32_t view_id, int64_t id);
// (-1, -1) for an id the buffer does not know.
std::vector<SelectionRegion> api_view_query_phantoms(uint32_t view_id, std::vector<int64_t> const& ids);

// The style of a plug-in's phantom: the font and phantom CSS of the
// buffer's first view with its "font_options" rendering flags; empty when
// the buffer has no view.
html_stylesheet plugin_phantom_style(TextBuffer const& buffer);
