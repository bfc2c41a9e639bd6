/*
 * Weighs groupings of paint rectangles by a simple price: the area of each group's bounding box
 * plus a fixed charge per group. The same charge goes to group_paint_rects and to cost_of, so the
 * tests judge a result by the trade it was asked to make. Fixed cases pin the number of groups,
 * and random grids check properties that need no expected grouping.
 */
#include "platform/paint_box_groups.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "tests/support/property_iterations.h"

namespace {

double area(rect r) { return (r.x1 - r.x0) * (r.y1 - r.y0); }

// Starts from the first rectangle, so the list must not be empty; the tests leave out empty inputs
// before they come here.
rect box_of(std::vector<rect> const& rects) {
    rect box = rects.front();
    for (rect const& r : rects)
        box = {std::min(box.x0, r.x0), std::min(box.y0, r.y0), std::max(box.x1, r.x1), std::max(box.y1, r.y1)};
    return box;
}

// What the X server clears and sets up for the groups: each group's box
// and a buffer each.
double cost_of(std::vector<std::vector<rect>> const& groups, double group_cost) {
    double total = 0;
    for (auto const& g : groups) total += area(box_of(g)) + group_cost;
    return total;
}

bool same_rect(rect a, rect b) { return a.x0 == b.x0 && a.y0 == b.y0 && a.x1 == b.x1 && a.y1 == b.y1; }

// Every rectangle lands in exactly one group, no group is empty.
void expect_partition(std::vector<rect> const& rects, std::vector<std::vector<rect>> const& groups) {
    size_t grouped = 0;
    for (auto const& g : groups) {
        EXPECT_FALSE(g.empty());
        grouped += g.size();
    }
    EXPECT_EQ(grouped, rects.size());
    // With the totals equal, one match for each input rules out lost, repeated and foreign
    // rectangles. The inputs must be distinct, since two equal ones would each be found twice.
    for (rect const& r : rects) {
        size_t found = 0;
        for (auto const& g : groups)
            found += static_cast<size_t>(std::count_if(g.begin(), g.end(), [&](rect o) { return same_rect(o, r); }));
        EXPECT_EQ(found, 1u) << r.x0 << ", " << r.y0;
    }
}

// Counted in the same unit as the areas. Two corners 800 apart share a box of 16000 against 800 on
// their own, so joining adds 15200 and pays; at 2000 apart it adds 39200 and does not.
constexpr double cost = 32768;

TEST(paint_box_groups, near_rectangles_share_a_box_and_far_ones_do_not) {
    struct case_ {
        char const* name;
        std::vector<rect> rects;
        size_t groups;
    };
    case_ const cases[] = {
        {"nothing", {}, 0},
        {"one rectangle", {{0, 0, 800, 600}}, 1},
        // The typed row, the minimap's row beside it and the status bar's
        // caret label at the bottom of an 800 x 570 window.
        {"a typed key", {{150, 35, 744, 74}, {744, 35, 800, 40}, {28, 552, 115, 568}}, 2},
        {"a row in pieces", {{0, 100, 200, 116}, {200, 100, 500, 116}, {500, 100, 800, 116}}, 1},
        {"the four corners", {{0, 0, 20, 20}, {1980, 0, 2000, 20}, {0, 1980, 20, 2000}, {1980, 1980, 2000, 2000}}, 4},
        {"two corners a row apart", {{0, 0, 20, 20}, {780, 0, 800, 20}}, 1},
        {"two rows one apart", {{0, 100, 800, 116}, {0, 132, 800, 148}}, 1},
    };
    for (case_ const& c : cases) {
        SCOPED_TRACE(c.name);
        auto const groups = group_paint_rects(c.rects, cost);
        EXPECT_EQ(groups.size(), c.groups);
        expect_partition(c.rects, groups);
        if (!c.rects.empty()) {
            EXPECT_LE(cost_of(groups, cost), area(box_of(c.rects)) + cost);
        }
    }
}

TEST(paint_box_groups, past_the_limit_of_rectangles_one_group) {
    std::vector<rect> far;
    // Joining two neighbours would add 1005 * 1005 - 50, far over the charge, so by cost alone all
    // ten stay apart. A limit of 9 overrides that.
    for (int i = 0; i < 10; ++i) far.push_back({i * 1000.0, i * 1000.0, i * 1000.0 + 5, i * 1000.0 + 5});
    EXPECT_EQ(group_paint_rects(far, cost).size(), 10u);
    EXPECT_EQ(group_paint_rects(far, cost, 9).size(), 1u);
}

// Random rectangles, the cells of an uneven grid: the groups partition them,
// cost no more than one box, and no two of them would be cheaper joined.
TEST(paint_box_groups, random_rectangles_are_partitioned_no_worse_than_one_box) {
    std::mt19937 random(7);
    for (int iteration = 0; iteration < token_testing::property_iterations(2000); ++iteration) {
        // Steps of at least 1 make the cells distinct and never empty, as expect_partition needs.
        // All edges are whole numbers, so the areas are exact and the comparisons need no
        // tolerance.
        std::vector<double> xs{0}, ys{0};
        while (xs.back() < 1200) xs.push_back(xs.back() + 1 + random() % 200);
        while (ys.back() < 900) ys.push_back(ys.back() + 1 + random() % 150);
        int const chance = 1 + static_cast<int>(random() % 30);
        std::vector<rect> rects;
        for (size_t j = 0; j + 1 < ys.size(); ++j)
            for (size_t i = 0; i + 1 < xs.size(); ++i)
                if (static_cast<int>(random() % 100) < chance) rects.push_back({xs[i], ys[j], xs[i + 1], ys[j + 1]});
        if (rects.empty()) continue;
        double const group_cost = static_cast<double>(random() % 100000);
        auto const groups = group_paint_rects(rects, group_cost);
        SCOPED_TRACE(iteration);
        expect_partition(rects, groups);
        EXPECT_LE(cost_of(groups, group_cost), area(box_of(rects)) + group_cost);
        if (groups.size() < 2) continue;
        for (size_t a = 0; a < groups.size(); ++a) {
            for (size_t b = a + 1; b < groups.size(); ++b) {
                std::vector<rect> both = groups[a];
                both.insert(both.end(), groups[b].begin(), groups[b].end());
                double const added = area(box_of(both)) - area(box_of(groups[a])) - area(box_of(groups[b]));
                // Joining two groups saves one charge and adds this much area, so it would pay if
                // the area were the smaller.
                EXPECT_GE(added, group_cost) << a << " and " << b;
            }
        }
        // Stops at the first failing grid instead of repeating the failure for the rest.
        if (HasFailure()) return;
    }
}

}  // namespace
