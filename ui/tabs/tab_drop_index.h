#pragma once
// Where a tab dragged over a strip would land: the row whose edge lies
// nearest the dragged tab's leading edge (its right edge when the tab is
// right of the visible centre). Rows wider than the dragged tab count with
// its width, measured from the side away from the dragged row.

#include <vector>

#include "render/geometry.h"

// left, width: the dragged tab's place in strip coordinates; drag_index:
// the row it takes now, -1 for none. -1 without rows; a later row wins a
// tie.
int tab_drop_index(std::vector<rect> const& tab_rects, int drag_index, double left, double width,
                   double visible_x0, double visible_x1);
