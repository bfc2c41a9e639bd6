#pragma once
// The view requests that read a view's text: substrings, point classes,
// scopes and selectors, tokens and completions. A view id that names no
// view gives the fallback of each request; points outside the text read as
// its nearest end.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/value.h"
#include "plugin/transport/api_records.h"
#include "tandril/text/token/selection/selection_region.h"

std::string api_view_substr(uint32_t view_id, int64_t a, int64_t b);
uint32_t api_view_classify(uint32_t view_id, int64_t point);
uint64_t api_view_find_by_class(uint32_t view_id, int64_t point, bool forward, uint32_t classes,
                                std::string const& separators, std::string const& sub_separators);
SelectionRegion api_view_expand_by_class(uint32_t view_id, int64_t a, int64_t b, uint32_t classes,
                                         std::string const& separators, std::string const& sub_separators);
std::vector<std::pair<SelectionRegion, std::string>> api_view_extract_tokens_with_scopes(uint32_t view_id, int64_t a,
                                                                                         int64_t b);
SelectionRegion api_view_extract_scope(uint32_t view_id, int64_t point);
std::optional<SelectionRegion> api_view_expand_to_scope(uint32_t view_id, int64_t point, std::string const& selector);
std::string api_view_scope_name(uint32_t view_id, int64_t point);
std::vector<plugin_api::context_stack_frame> api_view_context_backtrace(uint32_t view_id, int64_t point);
bool api_view_match_selector(uint32_t view_id, int64_t point, std::string const& selector);
uint64_t api_view_score_selector(uint32_t view_id, int64_t point, std::string const& selector);
std::vector<SelectionRegion> api_view_find_by_selector(uint32_t view_id, std::string const& selector);
// The global colours of the view's colour scheme; an empty object without
// a view.
value api_view_style(uint32_t view_id);
std::vector<std::string> api_view_extract_completions(uint32_t view_id, std::string const& prefix, int64_t point);
