/*
 * Reads and edits the selection of the view an id names. Queries go through selection() and
 * changes through edit_selection(), so that asking about the selection does not count as editing
 * it. Points are clamped to the current text before they reach the selection set, and a missing
 * view gives an empty answer or no change.
 */
#include "plugin/host/view_selection_requests.h"

#include <algorithm>

#include "plugin/host/find_view_by_id.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/token/selection/selection_set.h"

namespace {

int64_t clamped(TextBufferView const& view, int64_t point) { return std::clamp<int64_t>(point, 0, view.buffer->size()); }

// Counts the regions that hold text, leaving out bare carets; with no view the count is 0, so both
// questions built on it answer false.
size_t non_empty_regions(uint32_t view_id) {
    TextBufferView* view = find_view_by_id(view_id);
    if (!view) return 0;
    SelectionSet const& selection = view->selection();
    return size_t(std::count_if(selection.begin(), selection.end(), [](SelectionRegion const& r) { return !r.empty(); }));
}

}  // namespace

int32_t api_view_selection_size(uint32_t view_id) {
    TextBufferView* view = find_view_by_id(view_id);
    return view ? int32_t(view->selection().size()) : 0;
}

SelectionRegion api_view_selection_get(uint32_t view_id, int32_t index) {
    TextBufferView* view = find_view_by_id(view_id);
    if (!view) return SelectionRegion(-1, -1);
    int64_t const count = int64_t(view->selection().size());
    // With three regions, index -1 becomes 2 and -3 becomes 0, while -4 becomes -1 and is refused
    // below. The sum is done in 64 bits, so even the lowest int32_t index does not overflow.
    int64_t const at = index < 0 ? count + index : index;
    if (at < 0 || at >= count) return SelectionRegion(-1, -1);
    return view->selection()[size_t(at)];
}

void api_view_selection_clear(uint32_t view_id) {
    if (TextBufferView* view = find_view_by_id(view_id)) view->edit_selection().clear();
}

void api_view_selection_add_region(uint32_t view_id, int64_t a, int64_t b, double xpos) {
    TextBufferView* view = find_view_by_id(view_id);
    // Only the two ends are clamped; xpos is handed on as given.
    if (view) view->edit_selection().add(SelectionRegion(clamped(*view, a), clamped(*view, b), xpos));
}

void api_view_selection_add_point(uint32_t view_id, int64_t point) {
    TextBufferView* view = find_view_by_id(view_id);
    if (!view) return;
    int64_t const at = clamped(*view, point);
    view->edit_selection().add(SelectionRegion(at, at));
}

void api_view_selection_subtract_region(uint32_t view_id, int64_t a, int64_t b) {
    TextBufferView* view = find_view_by_id(view_id);
    if (view) view->edit_selection().subtract(SelectionRegion(clamped(*view, a), clamped(*view, b)), true, false);
}

// The question is put about the clamped region: in a text of 10 characters, (12, 15) asks about
// the empty region (10, 10).
bool api_view_selection_contains(uint32_t view_id, int64_t a, int64_t b) {
    TextBufferView* view = find_view_by_id(view_id);
    return view && view->selection().contains(SelectionRegion(clamped(*view, a), clamped(*view, b)));
}

void api_view_selection_erase(uint32_t view_id, int32_t index) {
    TextBufferView* view = find_view_by_id(view_id);
    // The index is checked against the read-only selection first, so a refused one never opens the
    // selection for editing. Negative indices do not count from the end here.
    if (!view || index < 0 || size_t(index) >= view->selection().size()) return;
    SelectionSet& selection = view->edit_selection();
    selection.erase(selection.begin() + index);
}

bool api_view_selection_has_empty_region(uint32_t view_id) {
    TextBufferView* view = find_view_by_id(view_id);
    if (!view) return false;
    SelectionSet const& selection = view->selection();
    return std::any_of(selection.begin(), selection.end(), [](SelectionRegion const& r) { return r.empty(); });
}

bool api_view_selection_has_non_empty_region(uint32_t view_id) { return non_empty_regions(view_id) > 0; }

bool api_view_selection_has_multiple_non_empty_regions(uint32_t view_id) { return non_empty_regions(view_id) > 1; }
