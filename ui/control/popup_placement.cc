#include "ui/control/popup_placement.h"

#include <algorithm>

#include "render/geometry_ops.h"

rect popup_rect_at(int placement, rect const& anchor, vec2 size) {
    vec2 corner;
    switch (placement) {
        case popup_below_left: corner = {anchor.x0, anchor.y1}; break;
        case popup_below_right: corner = {anchor.x1, anchor.y1}; break;
        case popup_beside_right: corner = {anchor.x1, anchor.y0}; break;
        case popup_above_right: corner = {anchor.x1, anchor.y0 - size.y}; break;
        case popup_above_left: corner = {anchor.x0, anchor.y0 - size.y}; break;
        case popup_above_before: corner = {anchor.x0 - size.x, anchor.y0 - size.y}; break;
        case popup_beside_before: corner = {anchor.x0 - size.x, anchor.y0}; break;
        default: corner = {anchor.x0 - size.x, anchor.y1}; break;
    }
    return {corner.x, corner.y, corner.x + size.x, corner.y + size.y};
}

namespace {

// Raised to the low edge, then lowered so the high edge is inside.
void move_inside(double& low, double& high, double container_low, double container_high) {
    if (low < container_low) {
        high += container_low - low;
        low = container_low;
    }
    if (high > container_high) {
        low -= high - container_high;
        high = container_high;
    }
}

double area(rect const& r) { return std::max(0.0, r.x1 - r.x0) * std::max(0.0, r.y1 - r.y0); }

// The popup kept inside the container, where that leaves the anchor free.
rect candidate_rect(int placement, rect const& anchor, rect const& container, vec2 size) {
    rect const at = popup_rect_at(placement, anchor, size);
    rect inside = at;
    move_inside(inside.x0, inside.x1, container.x0, container.x1);
    move_inside(inside.y0, inside.y1, container.y0, container.y1);
    if (inside == at) return at;
    rect const common = intersect(inside, anchor);
    double const width = common.x1 - common.x0;
    double const height = common.y1 - common.y0;
    if (width > 0 && height > 0) {
        switch (placement) {
            case popup_below_right:
            case popup_below_before: inside.y0 = anchor.y1; break;
            case popup_beside_right: inside.x0 = anchor.x1; break;
            case popup_above_right:
            case popup_above_before: inside.y1 = anchor.y0; break;
            case popup_beside_before: inside.x1 = anchor.x0; break;
            default: break;
        }
        return inside;
    }
    if (width > 0 && height == 0) return intersect(inside, container);
    if (width == 0 && height > 0) return at;
    return intersect(at, container);
}

}  // namespace

placed_popup choose_popup_placement(std::span<int const> candidates, rect const& anchor, rect const& container,
                                    vec2 size) {
    placed_popup best{candidates.empty() ? 0 : candidates[0], {}};
    double best_score = 0;
    for (int placement : candidates) {
        rect const r = candidate_rect(placement, anchor, container, size);
        double const score = area(intersect(r, container));
        if (score > best_score + 1e-10) {
            best_score = score;
            best = {placement, r};
        }
    }
    return best;
}
