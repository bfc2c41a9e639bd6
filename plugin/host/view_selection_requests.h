#pragma once
// The view requests that read and change the view's selection. Points
// from plug-ins are clamped to the text; changes end undo merging in the
// buffer, as the view's own selection edits do.

#include <cstdint>

#include "tandril/text/token/selection/selection_region.h"

int32_t api_view_selection_size(uint32_t view_id);
// A negative index counts from the end; out of range gives (-1, -1).
SelectionRegion api_view_selection_get(uint32_t view_id, int32_t index);
void api_view_selection_clear(uint32_t view_id);
void api_view_selection_add_region(uint32_t view_id, int64_t a, int64_t b, double xpos);
void api_view_selection_add_point(uint32_t view_id, int64_t point);
// Splits a region that strictly holds the cut.
void api_view_selection_subtract_region(uint32_t view_id, int64_t a, int64_t b);
bool api_view_selection_contains(uint32_t view_id, int64_t a, int64_t b);
// Other indices than 0 to count - 1 do nothing.
void api_view_selection_erase(uint32_t view_id, int32_t index);
bool api_view_selection_has_empty_region(uint32_t view_id);
bool api_view_selection_has_non_empty_region(uint32_t view_id);
bool api_view_selection_has_multiple_non_empty_regions(uint32_t view_id);
