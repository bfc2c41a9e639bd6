/*
 * Answers plug-in searches over a view's text and lists the results found in it. Patterns are
 * converted from UTF-8 to UTF-32 and handed with the flags to the buffer's own search; searching
 * backwards and wrapping around are worked out here on top of it. A single find reports a failed
 * search and a missing match alike as (-1, -1), and the list requests report both as an empty
 * list.
 */
#include "plugin/host/view_find_requests.h"

#include <algorithm>

#include "core/utf_conversions.h"
#include "plugin/host/find_view_by_id.h"
#include "tandril/text/control/results/find_result.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/token/selection/selection_set.h"

namespace {

SelectionRegion const none(-1, -1);

std::u32string search_pattern(std::string const& pattern, int32_t flags) {
    std::u32string const characters = convert_utf8_to_utf32(substring(pattern));
    return flags & view_find_flags::whole_word ? U"\\b" + characters + U"\\b" : characters;
}

SelectionRegion find_backwards(TextBuffer const& buffer, std::u32string const& pattern, int32_t flags,
                               int64_t start) {
    // There is no backwards scan: the matches of the whole buffer are collected first and one is
    // picked from them, so the cost grows with the text and not with the distance to the match.
    result<SelectionSet> const matches = buffer.find_all(pattern, uint32_t(flags), nullptr, nullptr);
    if (!matches || matches->empty()) return none;
    SelectionRegion const* before = nullptr;
    // Relies on the matches being in text order, so that the last one kept is the nearest. With
    // matches beginning at 2, 10 and 20 and a start of 10, the one at 2 is chosen, since a match
    // must begin strictly before the start. Its end may lie beyond the start.
    for (SelectionRegion const& match : *matches)
        if (match.begin() < start) before = &match;
    if (before) return *before;
    // With the same matches and a start of 1, nothing lies before it: wrapping gives the match at
    // 20, the last in the text, and without the flag the answer is (-1, -1).
    return flags & view_find_flags::wrap ? (*matches)[matches->size() - 1] : none;
}

// The matches and, when a format is given, its expansion for each.
result<SelectionSet> find_every(TextBuffer const& buffer, std::u32string const& pattern, int32_t flags,
                                std::optional<std::vector<SelectionRegion>> const& within,
                                std::u32string const* format, std::vector<std::u32string>* formatted) {
    // An absent list and an empty one differ: the absent one searches the whole buffer, while an
    // empty one goes on as an empty set of regions.
    if (!within) return buffer.find_all(pattern, uint32_t(flags), format, formatted);
    SelectionSet regions;
    for (SelectionRegion const& region : *within) regions.add(region);
    return buffer.find_all_within(pattern, uint32_t(flags), regions, format, formatted);
}

}  // namespace

SelectionRegion api_view_find(uint32_t view_id, std::string const& pattern, int64_t start, int32_t flags) {
    TextBufferView* view = find_view_by_id(view_id);
    if (!view) return none;
    TextBuffer const& buffer = *view->buffer;
    // A negative start searches from 0, and one past the end searches from the end of the text, so
    // a stale point from a plug-in is not an error.
    start = std::clamp<int64_t>(start, 0, buffer.size());
    std::u32string const wanted = search_pattern(pattern, flags);
    // Leaves before the forward search because find_backwards does its own wrapping.
    if (flags & view_find_flags::backwards) return find_backwards(buffer, wanted, flags, start);
    result<SelectionRegion> found = buffer.find_from(wanted, uint32_t(flags), start, nullptr, nullptr);
    // The second search is for a search that worked but found nothing, marked by a == -1. One that
    // failed, as with a bad pattern, is not run again. The second pass starts at 0 and sets no
    // upper limit at the old start.
    if (found && found->a == -1 && (flags & view_find_flags::wrap))
        found = buffer.find_from(wanted, uint32_t(flags), 0, nullptr, nullptr);
    return found ? *found : none;
}

std::vector<SelectionRegion> api_view_find_all(uint32_t view_id, std::string const& pattern, int32_t flags,
                                               std::optional<std::vector<SelectionRegion>> const& within) {
    TextBufferView* view = find_view_by_id(view_id);
    if (!view) return {};
    result<SelectionSet> const matches =
        find_every(*view->buffer, search_pattern(pattern, flags), flags, within, nullptr, nullptr);
    return matches ? matches->regions() : std::vector<SelectionRegion>{};
}

std::vector<std::pair<SelectionRegion, std::string>> api_view_find_all_with_contents(
    uint32_t view_id, std::string const& pattern, int32_t flags, std::string const& format,
    std::optional<std::vector<SelectionRegion>> const& within) {
    TextBufferView* view = find_view_by_id(view_id);
    if (!view) return {};
    std::u32string const expansion = convert_utf8_to_utf32(substring(format));
    std::vector<std::u32string> formatted;
    result<SelectionSet> const matches =
        find_every(*view->buffer, search_pattern(pattern, flags), flags, within, &expansion, &formatted);
    // Matches and expansions are paired by index below, so lists of different lengths give an
    // empty answer rather than wrong pairs or a read past the end.
    if (!matches || matches->size() != formatted.size()) return {};
    std::vector<std::pair<SelectionRegion, std::string>> answer;
    answer.reserve(formatted.size());
    for (size_t i = 0; i < formatted.size(); ++i)
        answer.emplace_back((*matches)[i], convert_utf32_to_utf8(u32substring(formatted[i])));
    return answer;
}

std::vector<plugin_api::result_with_text_t> api_view_find_all_results_with_text(uint32_t view_id) {
    TextBufferView* view = find_view_by_id(view_id);
    if (!view) return {};
    std::vector<plugin_api::result_with_text_t> answer;
    // The flag is what separates the two result requests: true keeps repeated places, while
    // api_view_find_all_results passes false. The two lists can therefore differ in length and
    // must not be matched by index.
    for (result_location const& found : find_all_results(*view, true))
        answer.push_back({found.path, found.row, found.column, convert_utf32_to_utf8(u32substring(found.message))});
    return answer;
}

std::vector<std::tuple<std::string, int32_t, int32_t>> api_view_find_all_results(uint32_t view_id) {
    TextBufferView* view = find_view_by_id(view_id);
    if (!view) return {};
    std::vector<std::tuple<std::string, int32_t, int32_t>> answer;
    for (result_location const& found : find_all_results(*view, false))
        answer.emplace_back(found.path, found.row, found.column);
    return answer;
}
