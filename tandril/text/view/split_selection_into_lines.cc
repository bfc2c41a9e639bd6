#include "tandril/text/view/split_selection_into_lines.h"

#include <algorithm>
#include <vector>

#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/view/edit_scope.h"
#include "tandril/text/view/line_helpers.h"
#include "tandril/text/view/point_classes.h"
#include "tandril/text/view/selection_helpers.h"

namespace {

bool within_one_line(TextBufferView const& view, SelectionRegion const& region) {
    return region.end() <= line_end(view, region.begin());
}

// A word starts at the region's start and at every word begin; it closes at
// a word end, and one still open runs to the region's end.
void add_words(TextBufferView const& view, SelectionRegion const& region, std::vector<SelectionRegion>* out) {
    int64_t const size = view.buffer->size();
    int64_t const first = std::clamp<int64_t>(region.begin(), 0, size);
    int64_t const last = std::clamp<int64_t>(region.end(), 0, size);
    int64_t start = first;
    bool open = true;
    for (int64_t p = first; p <= last; ++p) {
        uint32_t const classes = classify_point(view, p);
        if (open && p > start && (classes & point_class::word_end)) {
            out->emplace_back(start, p);
            open = false;
        }
        if (classes & point_class::word_begin) {
            start = p;
            open = true;
        }
    }
    if (open && start < last) out->emplace_back(start, last);
}

}  // namespace

void split_selection_into_lines(TextBufferView& view) {
    keep_selection_in_text(view);
    TextBuffer& buffer = *view.buffer;
    if (refuses_text_operations(buffer) || view.selection().empty()) return;
    edit_scope edit(view, "split_selection_into_lines");
    SelectionSet const& selection = view.selection();
    bool const words = std::all_of(selection.begin(), selection.end(),
                                   [&](SelectionRegion const& r) { return within_one_line(view, r); });
    std::vector<SelectionRegion> pieces;
    for (SelectionRegion const& region : selection) {
        if (words) {
            add_words(view, region, &pieces);
        } else {
            SelectionSet const lines = buffer.split_by_newlines(region);
            pieces.insert(pieces.end(), lines.begin(), lines.end());
        }
    }
    SelectionSet result;
    for (SelectionRegion const& piece : pieces) result.add(piece);
    if (result.empty()) result.add(SelectionRegion(selection[0].begin(), selection[0].begin()));
    view.edit_selection() = std::move(result);
}
