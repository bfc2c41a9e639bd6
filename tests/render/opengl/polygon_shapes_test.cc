#include "render/opengl/polygon_shapes.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

double distance(vec2 a, vec2 b) { return std::hypot(a.x - b.x, a.y - b.y); }

// A 40 x 20 rectangle, counter-clockwise in y-up view space.
std::vector<vec2> const box{{0, 0}, {40, 0}, {40, 20}, {0, 20}};

TEST(PolygonShapes, IntersectLinesTable) {
    struct {
        vec2 a1, a2, b1, b2;
        bool meets;
        vec2 at;
    } const cases[] = {
        {{0, 0}, {10, 0}, {5, -5}, {5, 5}, true, {5, 0}},
        {{0, 0}, {1, 1}, {0, 2}, {2, 0}, true, {1, 1}},
        {{0, 0}, {10, 0}, {0, 3}, {10, 3}, false, {}},  // parallel
        {{1, 1}, {1, 1}, {0, 0}, {5, 5}, false, {}},    // a point, not a line
        {{0, 0}, {4, 0}, {2, 2}, {2, 2}, false, {}},
    };
    for (auto const& c : cases) {
        std::optional<vec2> const p = intersect_lines(c.a1, c.a2, c.b1, c.b2);
        ASSERT_EQ(p.has_value(), c.meets);
        if (!p) continue;
        EXPECT_NEAR(p->x, c.at.x, 1e-12);
        EXPECT_NEAR(p->y, c.at.y, 1e-12);
    }
}

TEST(PolygonShapes, RoundedCornersAreArcsTangentToBothEdges) {
    for (unsigned segments : {3u, 4u, 9u}) {
        std::vector<vec2> const rounded = round_polygon_corners(box, segments, 5);
        ASSERT_EQ(rounded.size(), 4 * segments) << segments;
        // Corner k of the output belongs to input point (k + 1) % 4; its
        // arc's centre is 5 inside both edges.
        vec2 const centres[] = {{35, 5}, {35, 15}, {5, 15}, {5, 5}};
        for (unsigned k = 0; k < 4; ++k) {
            for (unsigned j = 0; j < segments; ++j)
                EXPECT_NEAR(distance(rounded[k * segments + j], centres[k]), 5, 1e-9) << k << ' ' << j;
        }
        // The first and last point of the first arc touch the edges.
        EXPECT_NEAR(rounded[0].x, 35, 1e-9);
        EXPECT_NEAR(rounded[0].y, 0, 1e-9);
        EXPECT_NEAR(rounded[segments - 1].x, 40, 1e-9);
        EXPECT_NEAR(rounded[segments - 1].y, 5, 1e-9);
    }
    // The radius never passes half an edge: 10 here, so the first arc starts
    // at (30, 0) around (30, 10).
    std::vector<vec2> const capped = round_polygon_corners(box, 3, 50);
    EXPECT_NEAR(capped[0].x, 30, 1e-9);
    EXPECT_NEAR(capped[0].y, 0, 1e-9);
    EXPECT_NEAR(distance(capped[1], {30, 10}), 10, 1e-9);
}

TEST(PolygonShapes, CollinearCornerAndShortRingsGiveNoPoints) {
    std::vector<vec2> const with_mid_point{{0, 0}, {20, 0}, {40, 0}, {40, 20}, {0, 20}};
    // The corner at (20, 0) has no arc centre; the other four give 3 each.
    EXPECT_EQ(round_polygon_corners(with_mid_point, 3, 4).size(), 12u);
    std::vector<vec2> const two{{0, 0}, {1, 1}};
    EXPECT_TRUE(round_polygon_corners(two, 3, 4).empty());
    EXPECT_TRUE(bevel_polygon_corners(two, 4).empty());
}

TEST(PolygonShapes, BevelCutsEachCornerAlongBothEdges) {
    std::vector<vec2> const cut = bevel_polygon_corners(box, 4);
    std::vector<vec2> const expected{{36, 0}, {40, 4}, {40, 16}, {36, 20}, {4, 20}, {0, 16}, {0, 4}, {4, 0}};
    ASSERT_EQ(cut.size(), expected.size());
    for (size_t i = 0; i < cut.size(); ++i) {
        EXPECT_NEAR(cut[i].x, expected[i].x, 1e-12) << i;
        EXPECT_NEAR(cut[i].y, expected[i].y, 1e-12) << i;
    }
}

// The left normal points inwards of a counter-clockwise ring (y up) and
// outwards of a clockwise one.
TEST(PolygonShapes, OffsetMovesEveryEdgeByTheDistance) {
    struct {
        std::vector<vec2> ring;
        std::vector<vec2> expected;
    } const cases[] = {
        {box, {{2, 2}, {38, 2}, {38, 18}, {2, 18}}},
        {{{0, 20}, {40, 20}, {40, 0}, {0, 0}}, {{-2, 22}, {42, 22}, {42, -2}, {-2, -2}}},
    };
    for (auto const& c : cases) {
        std::vector<vec2> const moved = offset_polygon(c.ring, 2);
        ASSERT_EQ(moved.size(), c.expected.size());
        for (size_t i = 0; i < moved.size(); ++i) {
            EXPECT_NEAR(moved[i].x, c.expected[i].x, 1e-9) << i;
            EXPECT_NEAR(moved[i].y, c.expected[i].y, 1e-9) << i;
        }
    }
    // A vertex with an edge of no length stays.
    std::vector<vec2> const repeated{{0, 0}, {0, 0}, {10, 0}, {0, 10}};
    EXPECT_EQ(offset_polygon(repeated, 1)[0], (vec2{0, 0}));
}

TEST(PolygonShapes, OutlineStripPairsRingAndPolygonVerticesAndCloses) {
    std::vector<vec2> const ring = offset_polygon(box, 1);
    std::vector<uint16_t> const strip = outline_strip_indices(box, ring);
    EXPECT_EQ(strip, (std::vector<uint16_t>{4, 0, 5, 1, 6, 2, 7, 3, 4, 0}));
    EXPECT_TRUE(outline_strip_indices({{0, 0}, {1, 0}}, {{0, 0}, {1, 0}}).empty());
}

}  // namespace
