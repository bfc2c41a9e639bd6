#pragma once
// The view requests that name what holds a view: its sheet, its window and
// the other views of its buffer. A view id that names no view gives 0 or an
// empty list.

#include <cstdint>
#include <vector>

// The sheet whose text control the view id names; 0 for a view in no sheet
// (a panel's).
uint32_t api_view_sheet_id(uint32_t view_id);
// The window the view's control sits in, else the first window with a sheet
// showing the view; 0 when none.
uint32_t api_view_window(uint32_t view_id);
// The views of the other text sheets of the windows (tabs, not transient
// sheets or panels) over the same buffer, in window, group and tab order.
std::vector<uint32_t> api_view_clones(uint32_t view_id);
