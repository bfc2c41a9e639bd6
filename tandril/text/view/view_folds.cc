/*
 * Connects a view's folds with the buffer's folding rules. Changes take one path: fold_changes
 * computes a new fold set from the current one, and install puts it in the view or reports that
 * nothing changed. Queries about what could fold walk the storage's tokens with a fresh walk each
 * time, so they keep no state between calls.
 */
#include "tandril/text/view/view_folds.h"

#include <algorithm>

#include "tandril/text/syntax/folding_rules.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/token/storage/storage_token_walk.h"
#include "tandril/text/view/fold_changes.h"

namespace {

// A null set stands for no change, so neither a new layout nor a fold notification happens for it.
bool install(TextBufferView& view, SP<FoldData> next) {
    if (!next) return false;
    view.set_folds(std::move(next));
    return true;
}

std::vector<text_span> fold_spans(TextBufferView const& view) {
    std::vector<text_span> spans;
    for (SelectionRegion const& r : view.folds().folded) spans.push_back({r.begin(), r.end()});
    return spans;
}

}  // namespace

bool fold(TextBufferView& view, SelectionRegion region) {
    return install(view, folds_with(view.folds(), region, view.buffer->size()));
}

bool fold(TextBufferView& view, std::vector<SelectionRegion> const& regions) {
    return install(view, folds_with(view.folds(), regions, view.buffer->size()));
}

bool unfold(TextBufferView& view, SelectionRegion region, std::vector<SelectionRegion>* removed) {
    return install(view, folds_without(view.folds(), region, removed));
}

bool unfold(TextBufferView& view, std::vector<SelectionRegion> const& regions, std::vector<SelectionRegion>* removed) {
    return install(view, folds_without(view.folds(), regions, removed));
}

bool is_folded(TextBufferView const& view, SelectionRegion region) { return view.folds().folded.contains(region); }

SelectionSet const& folded_regions(TextBufferView const& view) { return view.folds().folded; }

std::vector<SelectionRegion> foldable_regions(TextBufferView const& view, SelectionRegion region) {
    TextBuffer& buffer = *view.buffer;
    // The region's end is cut to the text's size and bounds both the walk and the scan.
    int64_t const end = std::min(region.end(), buffer.size());
    // Lexed only as far as the scan reads; it looks back, never past its end.
    storage_token_walk walk(buffer.storage(), end);
    // The current folds go to the scan as plain spans, so that it can pass over text already
    // hidden.
    std::vector<text_span> const folds = fold_spans(view);
    std::vector<SelectionRegion> regions;
    for (foldable_region const& r :
         buffer.folding_rules().foldable_regions(buffer.tab_size(), walk, region.begin(), end, folds))
        regions.emplace_back(r.begin, r.end);
    return regions;
}

std::vector<fold_button_entry> fold_button_entries(TextBufferView const& view) {
    if (!view.renderer) return {};
    // Only the visible text is scanned, so the cost follows the window, not the document. A region
    // running on below the window can therefore come back with an end of -1.
    return view.renderer->fold_button_rows(view.visible_layout_rect(), foldable_regions(view, view.visible_region()));
}

int64_t fold_end_at(TextBufferView const& view, int64_t point) {
    TextBuffer& buffer = *view.buffer;
    // A region may run to the text's end.
    storage_token_walk walk(buffer.storage(), buffer.size());
    // A point outside the text is clamped, so -5 is treated as 0.
    return buffer.folding_rules().region_end(buffer.tab_size(), walk, std::clamp<int64_t>(point, 0, buffer.size()));
}

int64_t fold_region_for(TextBufferView const& view, SelectionRegion region) {
    TextBuffer& buffer = *view.buffer;
    // The walk covers the whole text, while the span's two ends are each clamped to it before the
    // rules look for the region around it.
    storage_token_walk walk(buffer.storage(), buffer.size());
    int64_t const size = buffer.size();
    text_span const span{std::clamp<int64_t>(region.begin(), 0, size), std::clamp<int64_t>(region.end(), 0, size)};
    return buffer.folding_rules().enclosing_region_start(buffer.tab_size(), walk, span);
}
