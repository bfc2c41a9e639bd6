#pragma once
// Folding and unfolding text in a view. Each change builds a new fold set
// and installs it through TextBufferView::set_folds, which lays out every
// view on the same selection object again; a call that would change
// nothing installs nothing and returns false.

#include <cstdint>
#include <vector>

#include "tandril/text/control/interfaces/token_renderer.h"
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

// Where the buffer's folding rules let the view's text fold, with its tab
// size; folded text is passed over. A region is {its beginning, its end},
// the end -1 when the scan stopped before reaching it.
// The regions beginning in [lower end, upper end), in the order met.
std::vector<SelectionRegion> foldable_regions(TextBufferView const& view, SelectionRegion region);
// The fold buttons of the lines the view shows, from the regions beginning
// in its text; none without a renderer.
std::vector<fold_button_entry> fold_button_entries(TextBufferView const& view);
// The end of the region beginning at the point (an indented block begins
// at its header line's end), -1 when none does; the text's end at or past it.
int64_t fold_end_at(TextBufferView const& view, int64_t point);
// The beginning of the innermost region holding the region, or -1.
int64_t fold_region_for(TextBufferView const& view, SelectionRegion region);
