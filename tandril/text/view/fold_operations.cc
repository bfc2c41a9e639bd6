/*
 * Turns selection regions into fold and unfold calls and reports what those calls changed. The
 * per-region operations try the nearest target first and a wider one only when that has no effect.
 * Folding by level instead walks the blocks of the whole text with a stack whose size is the
 * nesting depth, then folds the collected blocks in one call.
 */
#include "tandril/text/view/fold_operations.h"

#include <vector>

#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/view/line_helpers.h"
#include "tandril/text/view/view_folds.h"

namespace {

// The block that folding around the region closes; empty when none.
SelectionRegion block_around(TextBufferView& view, SelectionRegion const& region) {
    int64_t d = fold_region_for(view, region);
    if (d < 0 || region.begin() < d) return {};
    int64_t e = fold_end_at(view, d);
    if (region.end() >= e) {
        // Looking from one character earlier can find the enclosing block; it is taken only if it
        // starts before the region, otherwise the first block stands.
        int64_t const outer = fold_region_for(view, {region.begin() - 1, region.end()});
        if (outer >= 0 && outer < region.begin()) {
            d = outer;
            e = fold_end_at(view, outer);
        }
    }
    if (e < 0 || e < region.begin() || e <= d) return {};
    return {d, e};
}

}  // namespace

SelectionSet fold_regions(TextBufferView& view, SelectionSet const& regions) {
    SelectionSet result;
    for (SelectionRegion const& region : regions) {
        if (!region.empty() && fold(view, region)) {
            result.add(region);
            continue;
        }
        SelectionRegion const block = block_around(view, region);
        result.add(!block.empty() && fold(view, block) ? block : region);
    }
    return result;
}

SelectionSet unfold_regions(TextBufferView& view, SelectionSet const& regions) {
    SelectionSet result;
    for (SelectionRegion const& region : regions) {
        // A caret is widened by one on each side, 7 becoming 6 to 8, so that a fold starting or
        // ending right at it is hit too.
        SelectionRegion const near = region.empty() ? SelectionRegion(region.a - 1, region.a + 1) : region;
        std::vector<SelectionRegion> opened;
        if (!unfold(view, near, &opened)) unfold(view, line_region(view, region), &opened);
        if (opened.empty()) result.add(region);
        for (SelectionRegion const& fold : opened) result.add(fold);
    }
    return result;
}

SelectionSet fold_by_level(TextBufferView& view, SelectionSet const& regions, int64_t level) {
    TextBuffer& buffer = *view.buffer;
    int64_t const size = buffer.size();
    unfold(view, SelectionRegion(0, size));
    std::vector<SelectionRegion> to_fold;
    std::vector<SelectionRegion> open;
    auto pop = [&] {
        SelectionRegion const block = open.back();
        // The block being popped still counts in the size: with `level` 2, one popped while a
        // single other block is open has depth 2 and is folded.
        if (static_cast<int64_t>(open.size()) >= level && !regions.touches(block)) to_fold.push_back(block);
        open.pop_back();
    };
    for (SelectionRegion block : foldable_regions(view, SelectionRegion(0, size))) {
        // A negative end is taken as a block running to the end of the text.
        if (block.b < 0) block.b = size;
        // Skipped before being pushed, so single-line blocks add nothing to the depth of those
        // inside them.
        if (buffer.row_col(block.a).row == buffer.row_col(block.b).row) continue;
        while (!open.empty() && open.back().end() < block.begin()) pop();
        open.push_back(block);
    }
    while (!open.empty()) pop();
    fold(view, to_fold);
    SelectionSet folded;
    for (SelectionRegion const& block : to_fold) folded.add(block);
    return folded;
}
