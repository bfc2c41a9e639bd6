#pragma once
// The view requests that search the view's text and list the results its
// result patterns find (file, row, column). Search flags: 1 literal, 2 ignore case (read by the
// buffer's search), 4 whole word, 8 backwards, 16 wrap around. A search
// that fails, such as a pattern that does not compile, finds nothing.

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "plugin/transport/api_records.h"
#include "tandril/text/token/selection/selection_region.h"

namespace view_find_flags {
inline constexpr int32_t whole_word = 4;
inline constexpr int32_t backwards = 8;
inline constexpr int32_t wrap = 16;
}  // namespace view_find_flags

// The match from the start point; (-1, -1) when none.
SelectionRegion api_view_find(uint32_t view_id, std::string const& pattern, int64_t start, int32_t flags);
// Every match, or every match inside the union of the regions given.
std::vector<SelectionRegion> api_view_find_all(uint32_t view_id, std::string const& pattern, int32_t flags,
                                               std::optional<std::vector<SelectionRegion>> const& within);
// Every match with the format expanded for it.
std::vector<std::pair<SelectionRegion, std::string>> api_view_find_all_with_contents(
    uint32_t view_id, std::string const& pattern, int32_t flags, std::string const& format,
    std::optional<std::vector<SelectionRegion>> const& within);
std::vector<std::tuple<std::string, int32_t, int32_t>> api_view_find_all_results(uint32_t view_id);
// The same with each result's text, repeated places kept.
std::vector<plugin_api::result_with_text_t> api_view_find_all_results_with_text(uint32_t view_id);
