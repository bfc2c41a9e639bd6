#pragma once
// Folding and unfolding driven by the selection: a region folds itself or
// the foldable block around it, unfolding opens the folds at a region or
// on its lines, and folding by level closes the blocks nested that deep.

#include <cstdint>

#include "tandril/text/token/selection/selection_set.h"

class TextBufferView;

// Each region folds itself when it is not empty and foldable, else the
// innermost foldable block around it (the enclosing one when the region
// reaches that block's end). Gives the folded blocks, and the regions that
// folded nothing as they were.
SelectionSet fold_regions(TextBufferView& view, SelectionSet const& regions);
// Opens the folds touching each region, else those on its lines; gives the
// opened folds in place of each region that opened any.
SelectionSet unfold_regions(TextBufferView& view, SelectionSet const& regions);
// Opens every fold, then folds each multi-line block nested at least
// `level` deep (1 is the outermost) that no region touches; gives the
// folded blocks.
SelectionSet fold_by_level(TextBufferView& view, SelectionSet const& regions, int64_t level);
