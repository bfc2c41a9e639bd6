/*
 * Replaces selected text without touching indentation. A set of regions is clamped, replaced from
 * last to first, then walked forwards once more to work out where each caret lands after all the
 * length changes. The view's own selection takes that path too and is scrolled into view
 * afterwards. A single given region is replaced directly, and only the selection entry equal to it
 * is adjusted.
 */
#include "tandril/text/view/replace_selection_text.h"

#include <algorithm>
#include <vector>

#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/view/edit_scope.h"
#include "tandril/text/view/scrolling.h"

namespace {

struct replacement {
    int64_t start = 0;
    int64_t erased = 0;
    int64_t inserted = 0;
};

// Regions beyond the text would all land at its end; clamping first lets
// them merge there instead of landing after each other's text.
SelectionSet clamped_to_text(SelectionSet const& regions, int64_t size) {
    SelectionSet clamped;
    for (SelectionRegion region : regions) {
        region.a = std::clamp<int64_t>(region.a, 0, size);
        region.b = std::clamp<int64_t>(region.b, 0, size);
        clamped.add(region);
    }
    return clamped;
}

}  // namespace

int64_t replace_regions(TextBufferView& view, SelectionSet const& regions, u32substring text) {
    TextBuffer& buffer = *view.buffer;
    if (refuses_text_operations(buffer) || regions.empty()) return 0;
    SelectionSet const targets = clamped_to_text(regions, buffer.size());
    // Filled from the back but indexed like targets, so the caret pass below reads it in ascending
    // order.
    std::vector<replacement> done(targets.size());
    buffer.begin_batched_shift();
    // A replacement moves only the text after it, so going backwards keeps the offsets of the
    // regions still to come valid.
    for (size_t i = targets.size(); i-- > 0;) {
        SelectionRegion range = targets[i];
        int64_t const delta = buffer.replace(range, text, false);
        // The inserted length comes from the buffer's delta, not from the text, since translating
        // tabs can change it.
        done[i] = {range.begin(), range.size(), range.size() + delta};
    }
    buffer.end_batched_shift();

    SelectionSet carets;
    int64_t shift = 0;
    int64_t inserted = 0;
    for (replacement const& r : done) {
        // Start offsets predate the edits. With {0, 2} and {5, 6} each replaced by 4 characters,
        // the carets are 0+0+4 = 4 and, with shift 2, 5+2+4 = 11.
        int64_t const after = r.start + shift + r.inserted;
        carets.add(SelectionRegion(after, after));
        shift += r.inserted - r.erased;
        inserted += r.inserted;
    }
    view.edit_selection() = std::move(carets);
    return inserted;
}

int64_t replace_selection_text(TextBufferView& view, u32substring text) {
    if (refuses_text_operations(*view.buffer)) return 0;
    // A copy, because replace_regions assigns the view's selection.
    SelectionSet const regions = view.selection();
    int64_t const inserted = replace_regions(view, regions, text);
    show_view_selection(view, show_animated);
    return inserted;
}

void view_replace(TextBufferView& view, SelectionRegion region, u32substring text) {
    TextBuffer& buffer = *view.buffer;
    if (refuses_text_operations(buffer)) return;
    SelectionSet const& selection = view.selection();
    size_t const count = selection.size();
    size_t equal = count;
    for (size_t i = 0; i < count; ++i)
        if (selection[i] == region) equal = i;
    int64_t const delta = buffer.replace(region, text, false);
    // If the edit changed the number of regions, the remembered index may name another one, so the
    // selection is left as it is.
    if (equal == count || view.selection().size() != count) return;
    int64_t const start = region.begin();
    view.edit_selection().replace_at(static_cast<uint32_t>(equal),
                                     SelectionRegion(start, start + region.size() + delta));
}
