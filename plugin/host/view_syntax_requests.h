#pragma once
// The view requests over a view's syntax: the meta information and the
// colour scheme's style at a scope, assigning a syntax, and the symbols of
// the text. A view id that names no view gives the fallback of each
// request.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/value.h"
#include "plugin/transport/api_records.h"
#include "tandril/text/token/selection/selection_region.h"

// Null for an unknown key or a view without a control.
value api_view_meta_info(uint32_t view_id, std::string const& key, int64_t point);
// Always "foreground", "bold", "italic" and the rule's source (""/-1/-1
// without one); an empty object without a view.
value api_view_style_for_scope(uint32_t view_id, std::string const& scope);
int32_t api_view_assign_syntax(uint32_t view_id, std::string const& name);
std::vector<plugin_api::symbol_region> api_view_symbol_regions(uint32_t view_id);
std::vector<plugin_api::symbol_region> api_view_indexed_symbol_regions(uint32_t view_id, uint32_t type);
std::vector<std::pair<SelectionRegion, std::string>> api_view_symbols(uint32_t view_id);
std::vector<std::pair<SelectionRegion, std::string>> api_view_indexed_symbols(uint32_t view_id);
std::vector<std::pair<SelectionRegion, std::string>> api_view_indexed_references(uint32_t view_id);
