#pragma once
// Which dirty rectangles of one paint share a buffer. GDK paints into a
// buffer of the bounding box of what it paints, which the X server makes
// and clears whole, so a caret's row at the top and the status bar at the
// bottom cost a buffer of everything between them. Rectangles far apart
// go to groups of their own, each painted with a buffer of its own box.

#include <cstddef>
#include <vector>

#include "render/geometry.h"

// Groups the rectangles (content coordinates, not overlapping) so that
// every one is in exactly one group. Two groups are joined while the
// pixels their joined box adds are fewer than `group_cost`, what another
// buffer costs counted in pixels; one group when the groups together
// would cost no less than the whole box, and past `most_rects` rectangles.
std::vector<std::vector<rect>> group_paint_rects(std::vector<rect> const& rects, double group_cost,
                                                 std::size_t most_rects = 64);
