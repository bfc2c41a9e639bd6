#include "platform/pointer_shapes.h"

#include <gtest/gtest.h>

namespace {

TEST(pointer_shapes, regions_combine_by_the_larger_kind_and_edges_into_corners) {
    std::vector<px_cursor_region> const regions = {
        {0, 0, 100, 10, 32},    // top edge
        {0, 0, 10, 100, 8},     // left edge
        {90, 0, 100, 100, 16},  // right edge
        {20, 20, 60, 60, 1},    // text
        {40, 40, 80, 80, 3},    // a link over part of the text
    };
    struct {
        double x, y;
        int kind;
    } const cases[] = {
        {5, 5, 8 | 32},    // corner of two edges
        {95, 5, 16 | 32},  // the other corner
        {5, 50, 8},
        {30, 30, 1},
        {50, 50, 3},  // the larger
        {70, 70, 3},
        {85, 85, -1},  // none
        // Right and bottom are outside, left and top inside.
        {100, 5, -1},
        {60, 30, -1},
        {20, 30, 1},
    };
    for (auto const& c : cases) EXPECT_EQ(cursor_kind_at(regions, c.x, c.y), c.kind) << c.x << "," << c.y;
}

TEST(pointer_shapes, an_edge_over_a_small_kind_is_the_larger_not_an_or) {
    std::vector<px_cursor_region> const regions = {{0, 0, 10, 10, 3}, {0, 0, 10, 10, 8}};
    EXPECT_EQ(cursor_kind_at(regions, 1, 1), 8);
}

}  // namespace
