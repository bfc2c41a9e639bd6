/*
 * Checks triangulate_polygon, which turns a ring of points into 16-bit indices, three to a
 * triangle. Small rings are judged here by covered area and by which indices are used; larger
 * generated ones are written as text to a Python script, whose whole reply must equal one ok line
 * per ring. Winding must not matter, so some rings are also run reversed.
 */
#include "render/opengl/triangulate_polygon.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/oracle.h"

namespace {

// Shoelace sum. j trails i by one and starts at the last point, so the closing edge counts too.
// The sign gives the winding: the square (0, 0), (10, 0), (10, 10), (0, 10) gives +100 and its
// reverse -100. An empty ring gives 0, since the loop body doesn't run.
double signed_area(std::vector<vec2> const& points) {
    double sum = 0;
    for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++)
        sum += points[j].x * points[i].y - points[i].x * points[j].y;
    return sum / 2;
}

// Half the cross product of b - a and c - a. It is signed, so callers that add up coverage take
// the absolute value; 0 means collinear or repeated corners.
double triangle_area(vec2 a, vec2 b, vec2 c) { return ((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2; }

// A simple polygon with reflex corners everywhere: points at sorted random
// angles and random distances from the centre.
std::vector<vec2> random_star(size_t count, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> angle(0, 2 * M_PI), radius(30, 100);
    std::vector<double> angles(count);
    for (double& a : angles) a = angle(random);
    // In angular order the points go round the centre once, counter-clockwise with y up; in the
    // order drawn the edges could cross one another.
    std::sort(angles.begin(), angles.end());
    std::vector<vec2> points;
    for (double a : angles) {
        double const r = radius(random);
        points.push_back({r * std::cos(a), r * std::sin(a)});
    }
    return points;
}

// A comb: not star-shaped, so ears must be found far from the start.
std::vector<vec2> comb(size_t teeth) {
    std::vector<vec2> points{{0, 0}};
    for (size_t i = 0; i < teeth; ++i) {
        double const x = 10.0 * i;
        // Each tooth adds two tips and two points at y = 5. The remainders vary the tip heights
        // (50, 57, 64 and 50, 53), so neighbouring tips are not all level. The ring climbs first
        // and returns along the base, which makes it clockwise, unlike random_star.
        points.push_back({x + 1, 50 + 7.0 * (i % 3)});
        points.push_back({x + 6, 50 + 3.0 * (i % 2)});
        points.push_back({x + 7, 5});
        points.push_back({x + 10, 5});
    }
    // Lowers the last point to the base, so the closing edge runs along y = 0. Five teeth give 1 +
    // 4 * 5 = 21 points ending at (50, 0).
    points.back().y = 0;
    return points;
}

std::vector<vec2> reversed(std::vector<vec2> points) {
    std::reverse(points.begin(), points.end());
    return points;
}

TEST(TriangulatePolygon, DegenerateRingsGiveNothing) {
    // Too few points, one point repeated, or points on a single line, which the last ring even
    // walks back along: each has no area to fill.
    std::vector<std::vector<vec2>> const rings = {
        {},
        {{1, 1}},
        {{0, 0}, {5, 5}},
        {{0, 0}, {1, 1}, {2, 2}},
        {{3, 3}, {3, 3}, {3, 3}},
        {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {1.5, 0}},
    };
    for (auto const& ring : rings) EXPECT_TRUE(triangulate_polygon(ring).empty()) << ring.size() << " points";
}

TEST(TriangulatePolygon, SquareInEitherWindingIsTwoTrianglesOverItsOwnIndices) {
    std::vector<vec2> const square{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    for (auto const& ring : {square, reversed(square)}) {
        std::vector<uint16_t> const indices = triangulate_polygon(ring);
        ASSERT_EQ(indices.size(), 6u);
        double covered = 0;
        std::vector<int> uses(4);
        for (size_t t = 0; t < 6; t += 3) {
            // at() throws for an index of 4 or more, before the next statement uses it on the
            // ring.
            for (size_t k = 0; k < 3; ++k) uses.at(indices[t + k])++;
            covered += std::abs(triangle_area(ring[indices[t]], ring[indices[t + 1]], ring[indices[t + 2]]));
        }
        EXPECT_DOUBLE_EQ(covered, 100);
        for (int u : uses) EXPECT_GE(u, 1);
    }
}

TEST(TriangulatePolygon, RepeatedPointIsFilteredAndTheRestFilled) {
    std::vector<vec2> const ring{{0, 0}, {10, 0}, {10, 0}, {10, 10}, {0, 10}};
    std::vector<uint16_t> const indices = triangulate_polygon(ring);
    // Five points with one repeated leave four distinct corners, so two triangles. Either copy,
    // index 1 or 2, may be used.
    ASSERT_EQ(indices.size(), 6u);
    double covered = 0;
    for (size_t t = 0; t < 6; t += 3) {
        double const a = triangle_area(ring[indices[t]], ring[indices[t + 1]], ring[indices[t + 2]]);
        EXPECT_NE(a, 0) << "a triangle through both copies of the point";
        covered += std::abs(a);
    }
    EXPECT_DOUBLE_EQ(covered, 100);
}

// The oracle checks each triangulation on its own terms (triangle areas sum
// to the polygon's, every triangle is inside it, no two overlap) and
// triangulates the same ring with earcut for the triangle count.
char const* const coverage_oracle = R"PY(
import sys
import numpy as np
import mapbox_earcut

def crossings(a, b, p, q):
    # Proper crossings of segments a-b (one per row) with every p-q.
    def orient(u, v, w):
        return np.sign((v[..., 0] - u[..., 0]) * (w[..., 1] - u[..., 1]) -
                       (v[..., 1] - u[..., 1]) * (w[..., 0] - u[..., 0]))
    a, b = a[:, None, :], b[:, None, :]
    p, q = p[None, :, :], q[None, :, :]
    o1, o2, o3, o4 = orient(a, b, p), orient(a, b, q), orient(p, q, a), orient(p, q, b)
    return (o1 * o2 < 0) & (o3 * o4 < 0)

def inside(points, poly):
    x, y = points[:, 0:1], points[:, 1:2]
    px, py = poly[:, 0][None, :], poly[:, 1][None, :]
    qx, qy = np.roll(poly[:, 0], -1)[None, :], np.roll(poly[:, 1], -1)[None, :]
    straddles = (py > y) != (qy > y)
    with np.errstate(divide='ignore', invalid='ignore'):
        cross_x = px + (y - py) * (qx - px) / (qy - py)
    return (np.sum(straddles & (x < cross_x), axis=1) % 2) == 1

lines = sys.stdin.read().split('\n')
for case in range(0, len(lines) - 1, 2):
    poly = np.array([float(v) for v in lines[case].split()]).reshape(-1, 2)
    tris = np.array([int(v) for v in lines[case + 1].split()], dtype=np.int64).reshape(-1, 3)
    n = len(poly)
    x, y = poly[:, 0], poly[:, 1]
    poly_area = abs(np.sum(x * np.roll(y, -1) - np.roll(x, -1) * y)) / 2
    theirs = mapbox_earcut.triangulate_float64(poly, np.array([n], dtype=np.uint32)).reshape(-1, 3)
    problems = []
    if len(tris) != len(theirs):
        problems.append('%d triangles, earcut %d' % (len(tris), len(theirs)))
    a, b, c = poly[tris[:, 0]], poly[tris[:, 1]], poly[tris[:, 2]]
    areas = ((b[:, 0] - a[:, 0]) * (c[:, 1] - a[:, 1]) - (c[:, 0] - a[:, 0]) * (b[:, 1] - a[:, 1])) / 2
    if abs(np.sum(np.abs(areas)) - poly_area) > 1e-9 * poly_area:
        problems.append('areas sum to %.12g, polygon %.12g' % (np.sum(np.abs(areas)), poly_area))
    if abs(abs(np.sum(areas)) - np.sum(np.abs(areas))) > 1e-9 * poly_area:
        problems.append('triangles of both orientations')
    outside = ~inside((a + b + c) / 3, poly)
    if np.any(outside):
        problems.append('%d triangles with their centre outside' % np.sum(outside))
    edges_p, edges_q = poly, np.roll(poly, -1, axis=0)
    for start, end in ((a, b), (b, c), (c, a)):
        for chunk in range(0, len(tris), 400):
            if np.any(crossings(start[chunk:chunk + 400], end[chunk:chunk + 400], edges_p, edges_q)):
                problems.append('a triangle edge crosses the outline')
                break
    print('%d: %s' % (n, '; '.join(problems) if problems else 'ok'))
)PY";

TEST(TriangulatePolygon, RandomPolygonsAreCoveredExactlyAsEarcutCoversThem) {
    std::vector<std::vector<vec2>> rings;
    // The count is also the seed, so the rings differ in shape as well as in size.
    for (size_t count : {10, 79, 80, 81, 82, 500, 2000}) rings.push_back(random_star(count, unsigned(count)));
    rings.push_back(reversed(random_star(81, 7)));
    rings.push_back(comb(5));    // 21 points: the plain ear test
    rings.push_back(comb(40));   // 161 points: the hashed one
    std::ostringstream input;
    // 17 significant digits bring a double through text unchanged, so the script measures the very
    // polygon that was triangulated.
    input.precision(17);
    std::string expected;
    for (auto const& ring : rings) {
        // The script reads lines in pairs, coordinates and then indices. A ring without triangles
        // must still write its empty second line, or the rings after it would be paired wrongly.
        for (vec2 p : ring) input << p.x << ' ' << p.y << ' ';
        input << '\n';
        for (uint16_t i : triangulate_polygon(ring)) input << i << ' ';
        input << '\n';
        expected += std::to_string(ring.size()) + ": ok\n";
        EXPECT_GT(std::abs(signed_area(ring)), 0);
    }
    EXPECT_EQ(test_support::run_python(coverage_oracle, input.str()), expected);
}

TEST(TriangulatePolygon, TooManyPointsForSixteenBitIndicesGiveNothing) {
    // One point over the limit in an otherwise ordinary polygon, so the size alone has to cause
    // the empty result.
    std::vector<vec2> const ring = random_star(max_triangulated_points + 1, 3);
    EXPECT_TRUE(triangulate_polygon(ring).empty());
}

}  // namespace
