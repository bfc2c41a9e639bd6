#pragma once
// The view requests that fold and unfold text and read the view's folds.

#include <cstdint>
#include <vector>

#include "tandril/text/token/selection/selection_region.h"

bool api_view_is_folded(uint32_t view_id, SelectionRegion region);
std::vector<SelectionRegion> api_view_folded_regions(uint32_t view_id);
// True when something was folded.
bool api_view_fold_region(uint32_t view_id, SelectionRegion region);
bool api_view_fold_regions(uint32_t view_id, std::vector<SelectionRegion> const& regions);
// The folds the regions touched, now open.
std::vector<SelectionRegion> api_view_unfold_region(uint32_t view_id, SelectionRegion region);
std::vector<SelectionRegion> api_view_unfold_regions(uint32_t view_id, std::vector<SelectionRegion> const& regions);
