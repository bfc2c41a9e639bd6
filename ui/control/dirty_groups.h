#pragma once
// The dirty rectangles of one paint, gathered into groups painted one pass
// each. One pass over the bounds of rectangles far apart (a typed row at
// the top and the status bar at the bottom) would paint everything between
// them; a pass of its own costs about as much as painting
// `pass_cost_pixels` more, so rectangles stay apart only when joining them
// would paint more than that. Groups never overlap, so no pixel is painted
// twice (a translucent window would blend it twice).

#include <vector>

#include "render/geometry.h"

struct dirty_group {
    rect bounds;
    std::vector<rect> rects;
};

inline constexpr double pass_cost_pixels = 10000;
// Past this many rectangles one group holds them all.
inline constexpr int most_grouped_rects = 64;

// Empty rectangles are dropped; each other one is in exactly one group.
std::vector<dirty_group> group_dirty_rects(rect const* dirty, int count);
