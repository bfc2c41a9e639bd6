/*
 * Answers questions about a view's selection by scanning its regions, and rewrites the selection
 * as a whole. Operations that depend on the existing regions clamp them to the text first, while
 * selecting the whole buffer simply overwrites them.
 */
#include "tandril/text/view/selection_helpers.h"

#include <algorithm>

#include "tandril/text/token/buffer/text_buffer_view.h"

bool has_non_empty_selection(TextBufferView const* view) {
    if (!view) return false;
    auto const& regions = view->selection().regions();
    return std::any_of(regions.begin(), regions.end(), [](SelectionRegion const& r) { return !r.empty(); });
}

bool view_has_selection(TextBufferView const* view) { return view && !view->selection().empty(); }

bool has_two_non_empty_regions(TextBufferView const& view) {
    auto const& regions = view.selection().regions();
    return std::count_if(regions.begin(), regions.end(), [](SelectionRegion const& r) { return !r.empty(); }) >= 2;
}

void keep_selection_in_text(TextBufferView& view) {
    SelectionSet const& selection = view.selection();
    int64_t const size = view.buffer->size();
    auto outside = [size](int64_t p) { return p < 0 || p > size; };
    // With every region inside, this returns before edit_selection is called.
    if (std::none_of(selection.begin(), selection.end(),
                     [&](SelectionRegion const& r) { return outside(r.a) || outside(r.b); }))
        return;
    SelectionSet inside;
    // In a text of 10 characters {8, 15} becomes {8, 10}; xpos is carried over.
    for (SelectionRegion const& r : selection)
        inside.add(SelectionRegion(std::clamp<int64_t>(r.a, 0, size), std::clamp<int64_t>(r.b, 0, size), r.xpos));
    view.edit_selection() = std::move(inside);
}

void clear_horizontal_positions(TextBufferView& view) {
    // Clamping can merge regions, so it comes before the loop that counts on their number.
    keep_selection_in_text(view);
    SelectionSet& selection = view.edit_selection();
    for (uint32_t i = 0; i < selection.size(); ++i) {
        SelectionRegion r = selection[i];
        r.xpos = -1;
        selection.replace_at(i, r);
    }
}

void select_whole_buffer(TextBufferView& view) {
    view.edit_selection() = SelectionSet(SelectionRegion(0, view.buffer->size()));
}

void invert_selection(TextBufferView& view) {
    keep_selection_in_text(view);
    SelectionSet gaps;
    int64_t previous_end = 0;
    // Relies on ordered regions. In a text of 10 with {2, 4} and {6, 10}, the gaps are {0, 2} and
    // {4, 6}; the last end equals the size, so no tail is added.
    for (SelectionRegion const& r : view.selection()) {
        if (r.begin() != previous_end) gaps.add(SelectionRegion(previous_end, r.begin()));
        previous_end = r.end();
    }
    if (previous_end != view.buffer->size()) gaps.add(SelectionRegion(previous_end, view.buffer->size()));
    // Inverting a fully selected text would leave no region, so a caret at 0 stands in.
    if (gaps.empty()) gaps.add(SelectionRegion(0, 0));
    view.edit_selection() = std::move(gaps);
}
