/*
 * Checks rectangle arithmetic (cutting, overlap, growth, distance, stroke extent, comparison and
 * printing) against results worked out by hand. The tests share no state. Results are compared
 * exactly, except for some stroke bounds, where a small tolerance takes up floating-point error.
 */
#include "render/geometry_ops.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

TEST(geometry_ops, subtract_order) {
    rect a{0, 0, 10, 10};
    // Pieces are compared by index, so their order is part of the contract: top, bottom, left,
    // right. With b = (6,3)-(15,7) the overlap reaches the right edge of a, which leaves no right
    // piece.
    struct case_ {
        rect b;
        std::vector<rect> pieces;
    } const cases[] = {
        {a, {}},
        {{20, 20, 30, 30}, {a}},
        {{0, 10, 10, 20}, {a}},  // touching only
        // Poking into the middle of the right edge: top, bottom, left.
        {{6, 3, 15, 7}, {{0, 0, 10, 3}, {0, 7, 10, 10}, {0, 3, 6, 7}}},
        // A hole: strips take the corners, sides only the overlap.
        {{2, 3, 8, 7}, {{0, 0, 10, 3}, {0, 7, 10, 10}, {0, 3, 2, 7}, {8, 3, 10, 7}}},
        {{-5, -5, 4, 20}, {{4, 0, 10, 10}}},
    };
    for (auto const& c : cases) {
        auto pieces = subtract(a, c.b);
        ASSERT_EQ(pieces.size(), c.pieces.size()) << c.b;
        for (size_t i = 0; i < pieces.size(); ++i) EXPECT_EQ(pieces[i], c.pieces[i]) << c.b << " piece " << i;
    }
}

TEST(geometry_ops, overlap_and_bounds) {
    rect a{0, 0, 10, 10}, b{10, 0, 20, 10};
    EXPECT_FALSE(intersects(a, b));
    // Rectangles that share only an edge intersect in an empty rectangle on that edge, here x from
    // 10 to 10, while intersects() calls them disjoint.
    EXPECT_EQ(intersect(a, b), (rect{10, 0, 10, 10}));
    EXPECT_TRUE(intersects(a, rect{9.5, 9.5, 11, 11}));
    EXPECT_FALSE(intersects(int_rect{{0, 0}, {5, 5}}, int_rect{{0, 5}, {5, 9}}));
    EXPECT_TRUE(intersects(int_rect{{0, 0}, {5, 5}}, int_rect{{4, 4}, {5, 9}}));
    EXPECT_EQ(unite(a, rect{-1, 2, 3, 12}), (rect{-1, 0, 10, 12}));
    EXPECT_EQ(expand_to_include(a, vec2{-2, 15}), (rect{-2, 0, 10, 15}));
    EXPECT_EQ(expand_to_include(int_rect{{0, 0}, {1, 1}}, int_point{3, -2}), (int_rect{{0, -2}, {3, 1}}));
    EXPECT_EQ(distance_to_rect(a, {5, 5}), 0);
    // The point is 3 past the right edge and 4 past the bottom, so the distance is sqrt(9 + 16) =
    // 5.
    EXPECT_EQ(distance_to_rect(a, {13, 14}), 5);
    EXPECT_EQ(distance_to_rect(a, {-3, 5}), 3);
}

TEST(geometry_ops, stroke_bounds) {
    // Half the width goes to each side of the line, here y from -1 to 1. The ends are not extended
    // along it.
    rect h = stroke_bounds(0, 0, 10, 0, 2);
    EXPECT_NEAR(h.x0, 0, 1e-15);
    EXPECT_NEAR(h.x1, 10, 1e-15);
    EXPECT_EQ(h.y0, -1);
    EXPECT_EQ(h.y1, 1);
    EXPECT_EQ(stroke_bounds(3, 0, 3, 8, 4), (rect{1, 0, 5, 8}));
    // A 45-degree segment widens by w/2 * sqrt(1/2) each way.
    rect d = stroke_bounds(0, 0, 4, 4, 2);
    double e = std::sqrt(0.5);
    EXPECT_TRUE(nearly_equal(d, rect{-e, -e, 4 + e, 4 + e})) << d;
}

TEST(geometry_ops, nearly_equal_and_text) {
    rect a{1, 2, 3, 4};
    // These cases put the tolerance between 1e-11 and 1e-9.
    EXPECT_TRUE(nearly_equal(a, rect{1 + 1e-11, 2, 3, 4 - 1e-11}));
    EXPECT_FALSE(nearly_equal(a, rect{1, 2, 3 + 1e-9, 4}));
    EXPECT_TRUE(nearly_equal(vec2{1, 2}, vec2{1, 2 + 1e-11}));
    EXPECT_FALSE(nearly_equal(vec2{1, 2}, vec2{1 - 1e-9, 2}));
    std::ostringstream out;
    out << rect{1.5, 2, 3, -4} << '|' << int_rect{{1, 2}, {3, 4}} << '|' << vec2{0.25, 7} << '|'
        << four_floats{{1, 0.5f, 2, 3}};
    EXPECT_EQ(out.str(), "(1.5,2 3,-4)|(1,2 3,4)|0.25,7|1,0.5,2,3");
}

}  // namespace
