// Grouping a paint's dirty rectangles into passes: a table of the frames
// typing and caret moves make, and random sets checked against what a
// grouping must hold.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <tuple>
#include <vector>

#include "render/geometry_ops.h"
#include "tests/support/property_iterations.h"
#include "ui/control/dirty_groups.h"

namespace {

double area(rect const& r) { return (r.x1 - r.x0) * (r.y1 - r.y0); }
// Negating the strict comparisons makes zero width, inverted sides and NaN coordinates all count
// as empty: {5, 5, 5, 50} fails on 5 < 5.
bool is_empty(rect const& r) { return !(r.x0 < r.x1 && r.y0 < r.y1); }

// Takes a copy and compares all four coordinates, so two lists holding the same rectangles sort to
// the same sequence whatever order they came in.
std::vector<rect> sorted(std::vector<rect> v) {
    std::sort(v.begin(), v.end(), [](rect const& a, rect const& b) {
        return std::tie(a.y0, a.x0, a.y1, a.x1) < std::tie(b.y0, b.x0, b.y1, b.x1);
    });
    return v;
}

// What every grouping must hold: each non-empty rectangle in exactly one
// group, each group's bounds the union of its rectangles, no two groups
// overlapping, and none two worth one pass.
void check_grouping(std::vector<rect> const& dirty, std::vector<dirty_group> const& groups) {
    std::vector<rect> grouped, wanted;
    for (rect const& r : dirty)
        if (!is_empty(r)) wanted.push_back(r);
    for (dirty_group const& g : groups) {
        // Guards the g.rects[0] below. A failing ASSERT leaves this function alone, not the test
        // that called it.
        ASSERT_FALSE(g.rects.empty());
        rect bounds = g.rects[0];
        for (rect const& r : g.rects) bounds = unite(bounds, r);
        EXPECT_EQ(g.bounds, bounds);
        grouped.insert(grouped.end(), g.rects.begin(), g.rects.end());
    }
    // Compares lists, not sets, so a rectangle that is dirty twice must also be grouped twice.
    EXPECT_EQ(sorted(grouped), sorted(wanted));
    // Past the limit the pairwise rules are not asked for. The count compared here includes the
    // empty rectangles.
    if (static_cast<int>(dirty.size()) > most_grouped_rects) return;
    for (size_t i = 0; i < groups.size(); ++i)
        for (size_t j = i + 1; j < groups.size(); ++j) {
            rect const a = groups[i].bounds, b = groups[j].bounds;
            EXPECT_FALSE(intersects(a, b)) << a << " and " << b;
            // For the typed row and the status bar the areas are 650 * 29 = 18850 and 101 * 12 =
            // 1212, while their union {28, 35, 800, 569} covers 412248, so two passes are cheaper.
            EXPECT_GT(area(unite(a, b)), area(a) + area(b) + pass_cost_pixels) << a << " and " << b;
        }
}

TEST(DirtyGroups, the_frames_of_typing_and_caret_moves_group_as_their_rows_lie) {
    struct grouping_case {
        char const* what;
        std::vector<rect> dirty;
        std::vector<rect> bounds;  // of the groups, top to bottom
    };
    // In the growing case the two squares waste 25000 - 20000 = 5000 pixels when joined, and the
    // strip with either square 50000 - 32500 = 17500. The strip with the joined pair wastes 50000
    // - 47500 = 2500. The expected result therefore needs pass_cost_pixels to be at least 5000 and
    // below 17500.
    std::vector<grouping_case> const cases = {
        {"a typed row and the status bar stay apart",
         {{150, 35, 800, 40}, {150, 40, 726, 64}, {28, 557, 129, 569}},
         {{150, 35, 800, 64}, {28, 557, 129, 569}}},
        {"the old and new caret a few pixels apart are one pass",
         {{272, 35, 273, 49}, {280, 35, 281, 49}},
         {{272, 35, 281, 49}}},
        {"overlapping rectangles are one pass however large",
         {{0, 0, 400, 300}, {390, 290, 800, 600}},
         {{0, 0, 800, 600}}},
        {"rows far apart in the text stay apart",
         {{150, 35, 800, 64}, {150, 500, 800, 529}},
         {{150, 35, 800, 64}, {150, 500, 800, 529}}},
        {"a joined pair grows into reach of a third",
         // The strip below is worth joining to neither square alone, but
         // is to the two joined.
         {{0, 110, 250, 200}, {0, 0, 100, 100}, {150, 0, 250, 100}},
         {{0, 0, 250, 200}}},
        {"empty and inverted rectangles are dropped", {{5, 5, 5, 50}, {10, 10, 0, 20}}, {}},
        {"nothing dirty, no pass", {}, {}},
    };
    for (grouping_case const& k : cases) {
        SCOPED_TRACE(k.what);
        std::vector<dirty_group> const groups = group_dirty_rects(k.dirty.data(), static_cast<int>(k.dirty.size()));
        std::vector<rect> bounds;
        for (dirty_group const& g : groups) bounds.push_back(g.bounds);
        // Sorting both sides leaves the order of the groups free.
        EXPECT_EQ(sorted(bounds), sorted(k.bounds));
        check_grouping(k.dirty, groups);
    }
}

TEST(DirtyGroups, past_the_limit_one_pass_holds_every_rectangle) {
    std::vector<rect> dirty;
    // The <= makes one rectangle more than the limit. The last has index most_grouped_rects, which
    // gives the lower edge expected below.
    for (int i = 0; i <= most_grouped_rects; ++i) dirty.push_back({0, i * 1000.0, 10, i * 1000.0 + 10});
    std::vector<dirty_group> const groups = group_dirty_rects(dirty.data(), static_cast<int>(dirty.size()));
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0].bounds, (rect{0, 0, 10, most_grouped_rects * 1000.0 + 10}));
    check_grouping(dirty, groups);
}

TEST(DirtyGroups, random_sets_are_grouped_soundly) {
    std::mt19937 random(20261230);
    int const iterations = token_testing::property_iterations(400);
    for (int n = 0; n < iterations; ++n) {
        // A side may be 0, so empty rectangles turn up among the random ones. Whole-number
        // coordinates keep the area sums exact in a double.
        std::uniform_int_distribution<int> count(0, 12), x(0, 800), y(0, 600), side(0, 120);
        std::vector<rect> dirty;
        for (int i = count(random); i > 0; --i) {
            double const x0 = x(random), y0 = y(random);
            dirty.push_back({x0, y0, x0 + side(random), y0 + side(random)});
        }
        SCOPED_TRACE("case " + std::to_string(n));
        check_grouping(dirty, group_dirty_rects(dirty.data(), static_cast<int>(dirty.size())));
        // Stops at the first failing set, since an ASSERT in check_grouping does not end this
        // loop.
        if (HasFailure()) return;
    }
}

}  // namespace
