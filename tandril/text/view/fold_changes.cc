/*
 * Computes the next set of folds on a copy, so the current FoldData stays as it was. The
 * single-region forms wrap their region in a vector and pass it on, and both directions end in
 * changed_or_null, which decides whether there is anything to install.
 */
#include "tandril/text/view/fold_changes.h"

#include <algorithm>

namespace {

// Ends ordered, xpos cleared, both ends inside the text.
SelectionRegion normalised(SelectionRegion r, int64_t text_size) {
    // With a text_size of 10, a region from 15 back to 4 becomes 4 to 10. One wholly past the end
    // collapses to an empty region, which folds_with then skips.
    int64_t const lo = std::clamp<int64_t>(r.begin(), 0, text_size);
    int64_t const hi = std::clamp<int64_t>(r.end(), 0, text_size);
    return SelectionRegion(lo, hi);
}

SP<FoldData> changed_or_null(FoldData const& current, SP<FoldData> next) {
    // Compares the contents, so a region merged into a fold that already covered it counts as no
    // change.
    if (next->folded == current.folded) return nullptr;
    return next->folded.empty() ? no_folds() : next;
}

// Drops the folds the region intersects, recording them.
void remove_intersected(SelectionSet& folded, SelectionRegion region, std::vector<SelectionRegion>* removed) {
    std::vector<SelectionRegion> kept;
    kept.reserve(folded.size());
    for (SelectionRegion const& fold : folded) {
        if (fold.intersects(region)) {
            if (removed) removed->push_back(fold);
        } else {
            kept.push_back(fold);
        }
    }
    // Nothing was hit, so the set needs no rebuilding.
    if (kept.size() == folded.size()) return;
    folded.clear();
    for (SelectionRegion const& fold : kept) folded.push_back(fold);
}

}  // namespace

SP<FoldData> folds_with(FoldData const& current, SelectionRegion region, int64_t text_size) {
    return folds_with(current, std::vector<SelectionRegion>{region}, text_size);
}

SP<FoldData> folds_with(FoldData const& current, std::vector<SelectionRegion> const& regions, int64_t text_size) {
    SP<FoldData> next(new FoldData(current.folded));
    for (SelectionRegion const& r : regions) {
        SelectionRegion const fold = normalised(r, text_size);
        if (!fold.empty()) next->folded.add(fold);
    }
    return changed_or_null(current, next);
}

SP<FoldData> folds_without(FoldData const& current, SelectionRegion region, std::vector<SelectionRegion>* removed) {
    return folds_without(current, std::vector<SelectionRegion>{region}, removed);
}

SP<FoldData> folds_without(FoldData const& current, std::vector<SelectionRegion> const& regions,
                           std::vector<SelectionRegion>* removed) {
    SP<FoldData> next(new FoldData(current.folded));
    // Each region sees only what the earlier ones left, so a fold hit by two regions is recorded
    // once.
    for (SelectionRegion const& r : regions) remove_intersected(next->folded, r, removed);
    return changed_or_null(current, next);
}
