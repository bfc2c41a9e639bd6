// Where a dragged tab lands: nearest edge on either side of the visible
// centre, a later row winning a tie, wide rows narrowed to the dragged tab.

#include "ui/tabs/tab_drop_index.h"

#include <gtest/gtest.h>

namespace {

// Rows 100 wide side by side from 0; the visible part is [0, 400).
std::vector<rect> rows(std::vector<double> widths) {
    std::vector<rect> out;
    double x = 0;
    for (double w : widths) {
        out.push_back({x, 0, x + w, 20});
        x += w;
    }
    return out;
}

TEST(TabDropIndex, the_table_of_cases) {
    struct row {
        char const* name;
        std::vector<double> widths;
        int drag_index;
        double left, width;
        int expected;
        double visible_x1 = 400;
    };
    for (row const& r : {
             row{"no rows", {}, -1, 50, 100, -1},
             row{"left half: nearest left edge", {100, 100, 100, 100}, -1, 90, 100, 1},
             row{"left half: just past an edge", {100, 100, 100, 100}, -1, 40, 100, 0},
             row{"right half: nearest right edge", {100, 100, 100, 100}, -1, 210, 100, 2},
             row{"a tie picks the later row", {100, 100, 100, 100}, -1, 50, 100, 1},
             row{"beyond the last row", {100, 100, 100, 100}, -1, 390, 100, 3},
             // Left of the centre; row 2 is 300 wide and counts as [400, 500)
             // after the drag index, so row 1 is nearer; without one, a tie.
             row{"a wide row after the drag index keeps its right edge", {100, 100, 300}, 1, 150, 100, 1, 1000},
             row{"without a drag index it keeps its whole width", {100, 100, 300}, -1, 150, 100, 2, 1000},
             // Right of the centre; row 0 is 300 wide and counts as [0, 100)
             // before the drag index.
             row{"a wide row before the drag index keeps its left edge", {300, 100, 100}, 2, 240, 100, 1, 100},
             row{"and without one its right edge is near", {300, 100, 100}, -1, 240, 100, 0, 100},
         }) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(tab_drop_index(rows(r.widths), r.drag_index, r.left, r.width, 0, r.visible_x1), r.expected);
    }
}

TEST(TabDropIndex, the_walk_stops_once_rows_grow_farther_than_ten_beyond_the_best) {
    // Left edges at distances 20, 28, 25 and 0 from the dragged tab's: all
    // within 10 of the best, so the walk reaches the last row.
    std::vector<rect> r = {{0, 0, 100, 20}, {48, 0, 148, 20}, {45, 0, 145, 20}, {20, 0, 120, 20}};
    EXPECT_EQ(tab_drop_index(r, -1, 20, 100, 0, 400), 3);
    r[2] = {60, 0, 160, 20};  // 40 > 20 + 10: the walk stops before the last row
    EXPECT_EQ(tab_drop_index(r, -1, 20, 100, 0, 400), 0);
}

}  // namespace
