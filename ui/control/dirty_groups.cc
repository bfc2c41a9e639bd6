/*
 * Starts with one group per non-empty rectangle, or a single group when there are too many, and
 * joins pairs until no two overlap or are cheap enough to paint in one pass.
 */
#include "ui/control/dirty_groups.h"

#include "render/geometry_ops.h"

namespace {

bool is_empty(rect const& r) { return !(r.x0 < r.x1 && r.y0 < r.y1); }

double area(rect const& r) { return (r.x1 - r.x0) * (r.y1 - r.y0); }

// The overlap test is needed beside the cost test: crossing bars of 1000 by 10 and 10 by 1000
// unite to 1,000,000 against a limit of 30,000, yet must join or their crossing would be painted
// twice.
bool worth_joining(rect const& a, rect const& b) {
    return intersects(a, b) || area(unite(a, b)) <= area(a) + area(b) + pass_cost_pixels;
}

void join(dirty_group& into, dirty_group&& from) {
    into.bounds = unite(into.bounds, from.bounds);
    into.rects.insert(into.rects.end(), from.rects.begin(), from.rects.end());
}

}  // namespace

std::vector<dirty_group> group_dirty_rects(rect const* dirty, int count) {
    std::vector<dirty_group> groups;
    for (int i = 0; i < count; ++i) {
        if (is_empty(dirty[i])) continue;
        if (count > most_grouped_rects && !groups.empty()) {
            join(groups[0], {dirty[i], {dirty[i]}});
            continue;
        }
        groups.push_back({dirty[i], {dirty[i]}});
    }
    // A join grows a group, which may then be worth joining to one that was
    // not before: go round until nothing joins.
    for (bool joined = true; joined;) {
        joined = false;
        for (size_t i = 0; i < groups.size(); ++i) {
            for (size_t j = i + 1; j < groups.size();) {
                if (!worth_joining(groups[i].bounds, groups[j].bounds)) {
                    ++j;
                    continue;
                }
                join(groups[i], std::move(groups[j]));
                // Erasing brings the next group to index j, so j is not advanced.
                groups.erase(groups.begin() + static_cast<std::ptrdiff_t>(j));
                joined = true;
            }
        }
    }
    return groups;
}
