/*
 * Follows waiting rectangles through a pixel copy: the parts outside the area stay, the parts
 * inside are moved and clipped, and what the copy does not reach is added.
 */
#include "platform/moved_update_area.h"

#include "render/geometry_ops.h"

namespace {

// The negated test makes a rectangle with a NaN edge count as empty too.
bool is_empty(rect r) { return !(r.x0 < r.x1 && r.y0 < r.y1); }

rect moved_by(rect r, vec2 by) { return {r.x0 + by.x, r.y0 + by.y, r.x1 + by.x, r.y1 + by.y}; }

void append_unless_empty(std::vector<rect>* out, rect r) {
    if (!is_empty(r)) out->push_back(r);
}

}  // namespace

rect move_source(rect area, vec2 by) {
    // An area from 0 to 100 moved by 30 reads 0 to 70, lands on 30 to 100 and uncovers 0 to 30.
    rect const source = intersect(area, moved_by(area, {-by.x, -by.y}));
    return is_empty(source) ? rect{} : source;
}

std::vector<rect> update_after_move(std::vector<rect> const& update, rect area, vec2 by) {
    std::vector<rect> after;
    for (rect const& r : update) {
        if (is_empty(r)) continue;
        // Outside the area nothing moved; inside, a stale pixel carries its
        // staleness along, and what it leaves is covered by what came.
        for (rect const& outside : subtract(r, area)) append_unless_empty(&after, outside);
        append_unless_empty(&after, intersect(moved_by(intersect(r, area), by), area));
    }
    rect const landed = moved_by(move_source(area, by), by);
    if (is_empty(landed)) {
        append_unless_empty(&after, area);
    } else {
        for (rect const& uncovered : subtract(area, landed)) append_unless_empty(&after, uncovered);
    }
    return after;
}
