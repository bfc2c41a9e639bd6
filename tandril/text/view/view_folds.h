#pragma once
// Folding and unfolding text in a view. Each change builds a new fold set
// and installs it through TextBufferView::set_folds, which lays out every
// view on the same selection object again; a call that would change
// nothing installs nothing and returns false.

#include <vector>

#include "tandril/text/token/selection/selection_region.h"
#include "tandril/text/token/selection/selection_set.h"

class TextBufferView;

// The region's ends are ordered and clamped to the text; an empty result
// folds nothing.
bool fold(TextBufferView& view, SelectionRegion region);
bool fold(TextBufferView& view, std::vector<SelectionRegion> const& regions);
// Opens every fold the region intersects (an equal fold, or one a point of
// the region lies strictly inside), appending each to `removed` when given.
bool unfold(TextBufferView& view, SelectionRegion region, std::vector<SelectionRegion>* removed = nullptr);
bool unfold(TextBufferView& view, std::vector<SelectionRegion> const& regions,
            std::vector<SelectionRegion>* removed = nullptr);
// The region lies inside one folded region.
bool is_folded(TextBufferView const& view, SelectionRegion region);
SelectionSet const& folded_regions(TextBufferView const& view);
