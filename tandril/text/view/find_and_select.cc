/*
 * Moves the selection to a match found by find_in_buffer and scrolls there. Both entry points
 * return before opening an edit scope when the search fails, so the old selection stays. They
 * differ in the starting point: one derives it from the last region, the other is given it and
 * also records the jump.
 */
#include "tandril/text/view/find_and_select.h"

#include <algorithm>

#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/view/edit_scope.h"
#include "tandril/text/view/find_in_buffer.h"
#include "tandril/text/view/find_options.h"
#include "tandril/text/view/mark_jump_region.h"
#include "tandril/text/view/scrolling.h"

namespace {

uint32_t const shown_match = show_centered | show_prefer_left_edge | show_animated;

SelectionRegion start_of(SelectionRegion match) { return SelectionRegion(match.begin(), match.begin()); }

void select_match(TextBufferView& view, SelectionRegion match) {
    view.edit_selection() = SelectionSet(match);
    show_region(view, match, shown_match);
}

}  // namespace

bool find_and_select(TextBufferView& view, SelectionSet const& within, std::u32string const& text, uint32_t options) {
    bool const reverse = options & find_reverse;
    SelectionSet const& selection = view.selection();
    int64_t const size = view.buffer->size();
    SelectionRegion const last = selection.empty() ? SelectionRegion(reverse ? size : 0, reverse ? size : 0)
                                                   : selection.regions().back();
    // Searching starts at the edge facing the search direction: from a region 10 to 13, forwards
    // begins at 13 and backwards looks before 10.
    int64_t const start = reverse ? last.begin() : last.end();
    SelectionRegion match;
    if (options & find_select_start) {
        // Here the last match left only a caret at its start. A match at that very point must be
        // refused, or a forward search would find the same one again.
        match = find_in_buffer(view, within, text, start, false, options, nullptr, nullptr);
        if (match.a >= 0) match = start_of(match);
    } else {
        match = find_in_buffer(view, within, text, start, true, options, nullptr, nullptr);
        // The selection is this match already: the next one is wanted.
        if (match == last) match = find_in_buffer(view, within, text, start, false, options, nullptr, nullptr);
    }
    if (match.a < 0) return false;
    edit_scope edit(view, "");
    select_match(view, match);
    return true;
}

bool find_and_select_from(TextBufferView& view, SelectionSet const& within, std::u32string const& text,
                          int64_t start, bool allow_at_start, uint32_t options) {
    SelectionRegion match = find_in_buffer(view, within, text, start, allow_at_start, options, nullptr, nullptr);
    if (match.a < 0) return false;
    if (options & find_select_start) match = start_of(match);
    edit_scope edit(view, "");
    // The region is already reduced to its start if the options ask for that, so the jump is
    // recorded with the same region that gets selected.
    mark_jump_region(view, match, true);
    select_match(view, match);
    return true;
}
