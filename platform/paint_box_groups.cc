/*
 * Starts with a group for each rectangle, merges the cheapest pair again and again, then weighs
 * the groups left against one buffer for the whole. Too many rectangles skip the search, which
 * compares all pairs in each round.
 */
#include "platform/paint_box_groups.h"

#include <algorithm>

#include "render/geometry_ops.h"

namespace {

struct group {
    rect box;
    std::vector<rect> rects;
};

double area(rect r) { return std::max(0.0, r.x1 - r.x0) * std::max(0.0, r.y1 - r.y0); }

}  // namespace

std::vector<std::vector<rect>> group_paint_rects(std::vector<rect> const& rects, double group_cost,
                                                 std::size_t most_rects) {
    if (rects.empty()) return {};
    if (rects.size() > most_rects) return {rects};
    std::vector<group> groups;
    for (rect const& r : rects) groups.push_back({r, {r}});
    // Joins the pair whose joined box adds the fewest pixels, while that
    // costs less than a buffer more.
    while (groups.size() > 1) {
        size_t best_a = 0, best_b = 0;
        double best = 0;
        bool found = false;
        for (size_t a = 0; a < groups.size(); ++a) {
            for (size_t b = a + 1; b < groups.size(); ++b) {
                // Two 10 by 10 boxes side by side with a gap of 10 add 300 - 200 = 100.
                // Overlapping boxes can give a negative number, so `found`, not a starting value,
                // marks the first pair.
                double const added =
                    area(unite(groups[a].box, groups[b].box)) - area(groups[a].box) - area(groups[b].box);
                if (!found || added < best) {
                    best = added;
                    best_a = a;
                    best_b = b;
                    found = true;
                }
            }
        }
        if (best >= group_cost) break;
        group& into = groups[best_a];
        into.box = unite(into.box, groups[best_b].box);
        into.rects.insert(into.rects.end(), groups[best_b].rects.begin(), groups[best_b].rects.end());
        // best_b is greater than best_a, so erasing it does not move the group just enlarged.
        groups.erase(groups.begin() + static_cast<std::ptrdiff_t>(best_b));
    }
    // Many small groups spread out may cost more than the one box.
    double apart = 0;
    rect whole = groups.front().box;
    for (group const& g : groups) {
        apart += area(g.box) + group_cost;
        whole = unite(whole, g.box);
    }
    // One buffer wins a tie. The input goes back whole, in its original order.
    if (apart >= area(whole) + group_cost) return {rects};
    std::vector<std::vector<rect>> result;
    for (group& g : groups) result.push_back(std::move(g.rects));
    return result;
}
