#pragma once
// The mini-diff markers of the visible lines. A hunk that crosses the top
// or the bottom edge of the view is followed past it, so that the edge
// lines are marked as part of the whole hunk.

#include <cstdint>
#include <vector>

#include "tandril/text/token/selection/selection_set.h"

class TextBufferView;

struct diff_marker_lines {
    // LineChange values, one per region of `lines`.
    std::vector<uint32_t> markers;
    // The visible lines, the last one stretched over the rest of a hunk
    // crossing the bottom edge, and an empty region at the text end when
    // it is visible.
    std::vector<SelectionRegion> lines;
    // The row each region of `lines` begins on.
    std::vector<int64_t> rows;
    // The row of the first visible line.
    int64_t first_row = 0;
};

diff_marker_lines mark_visible_diff_lines(TextBufferView const& view, SelectionRegion visible);
