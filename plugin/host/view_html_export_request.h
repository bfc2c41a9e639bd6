#pragma once
// Request 198: regions of a view as styled HTML, written by the view's text
// control in the view's colour scheme. Main thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "tandril/text/token/selection/selection_region.h"

// The regions in the order given, each clamped to the text; `flags` are the
// exporter's html_flag bits. Empty when the view has no text control.
std::string api_view_export_to_html(uint32_t view_id, std::vector<SelectionRegion> const& regions, uint32_t flags);
