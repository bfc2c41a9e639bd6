#pragma once
// The fold sets that folding or unfolding would give. Each builds a new
// FoldData from the current one and returns null when the set would not
// change, so that the view installs only real changes
// (TextBufferView::fold and unfold call these, then install the result).

#include <cstdint>
#include <vector>

#include "core/ref_counted.h"
#include "tandril/text/token/selection/selection_region.h"
#include "tandril/text/token/storage/fold_data.h"

// Adds the region, its ends ordered and clamped to [0, text_size], merging
// it with the folds it overlaps; an empty region adds nothing.
SP<FoldData> folds_with(FoldData const& current, SelectionRegion region, int64_t text_size);
SP<FoldData> folds_with(FoldData const& current, std::vector<SelectionRegion> const& regions, int64_t text_size);

// Drops every fold that the region intersects (an equal fold, or one that a
// point of the region lies strictly inside); each dropped fold is appended
// to `removed` when given.
SP<FoldData> folds_without(FoldData const& current, SelectionRegion region, std::vector<SelectionRegion>* removed);
SP<FoldData> folds_without(FoldData const& current, std::vector<SelectionRegion> const& regions,
                           std::vector<SelectionRegion>* removed);
