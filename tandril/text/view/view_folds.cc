#include "tandril/text/view/view_folds.h"

#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/view/fold_changes.h"

namespace {

bool install(TextBufferView& view, SP<FoldData> next) {
    if (!next) return false;
    view.set_folds(std::move(next));
    return true;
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
