/*
 * Works corner by corner on closed rings, deriving new points from unit directions, edge normals
 * and line intersections. Rounding and bevelling build a new ring that starts at the second
 * point's corner. offset_polygon keeps the number and order of the points, so that
 * outline_strip_indices can pair each point with its shifted one by position.
 */
#include "render/opengl/polygon_shapes.h"

#include <algorithm>
#include <cmath>

namespace {

vec2 operator+(vec2 a, vec2 b) { return {a.x + b.x, a.y + b.y}; }
vec2 operator-(vec2 a, vec2 b) { return {a.x - b.x, a.y - b.y}; }
vec2 operator*(vec2 a, double k) { return {a.x * k, a.y * k}; }
double dot(vec2 a, vec2 b) { return a.x * b.x + a.y * b.y; }
double length(vec2 a) { return std::hypot(a.x, a.y); }
// Needs a non-zero vector: dividing by a zero length leaves NaN components.
vec2 unit(vec2 a) { return a * (1 / length(a)); }

// Calls `corner` with (prev, cur, next) for the second point first and the
// first point last.
template <class F>
void for_each_corner(std::vector<vec2> const& points, F corner) {
    size_t const n = points.size();
    for (size_t k = 1; k <= n; ++k) corner(points[k - 1], points[k % n], points[(k + 1) % n]);
}

}  // namespace

std::optional<vec2> intersect_lines(vec2 a1, vec2 a2, vec2 b1, vec2 b2) {
    if (a1 == a2 || b1 == b2) return std::nullopt;
    vec2 const d = unit(a2 - a1);
    // Signed distance of p from line a. Line b meets line a where this is zero, and t interpolates
    // the positions along a to that place. For a through (0,0) and (4,0) and b through (1,1) and
    // (3,-1), s1 = -1, s2 = 1, t1 = 1 and t2 = 3 give t = 2, the point (2,0).
    auto cross = [&](vec2 p) { return (p.x - a1.x) * d.y - (p.y - a1.y) * d.x; };
    double const s1 = cross(b1), s2 = cross(b2);
    if (s1 == s2) return std::nullopt;
    double const t1 = dot(b1 - a1, d), t2 = dot(b2 - a1, d);
    double const t = t2 + s2 * (t1 - t2) / (s2 - s1);
    return a1 + d * t;
}

std::vector<vec2> round_polygon_corners(std::vector<vec2> const& points, unsigned segments, double radius) {
    std::vector<vec2> result;
    if (points.size() < 3) return result;
    for_each_corner(points, [&](vec2 prev, vec2 cur, vec2 next) {
        double const rad = std::min({radius, length(prev - cur) / 2, length(cur - next) / 2});
        // u is turned towards next, so into the corner, while v below is turned away from prev, so
        // out of it. Shifting the edges by u and by -v therefore moves both inwards, and they meet
        // at the arc's centre. A straight corner gives parallel lines and adds no point.
        vec2 u = unit({cur.y - prev.y, prev.x - cur.x});
        if (dot(u, next - cur) < 0) u = u * -1;
        vec2 v = unit({next.y - cur.y, cur.x - next.x});
        if (dot(v, cur - prev) < 0) v = v * -1;
        std::optional<vec2> const centre =
            intersect_lines(prev + u * rad, cur + u * rad, next - v * rad, cur - v * rad);
        if (!centre) return;
        vec2 const a = u * -1, b = v;
        result.push_back(*centre + a * rad);
        if (segments > 1) {
            double const angle = std::acos(dot(a, b));
            double const s = std::sin(angle);
            for (unsigned j = 1; j + 1 < segments; ++j) {
                double const t = double(j) / (segments - 1);
                // The sine weights keep the points on the circle at equal angles. For a right
                // angle and 3 segments, t = 0.5 weighs a and b by 0.707 each.
                result.push_back(*centre + (a * (std::sin((1 - t) * angle) / s) + b * (std::sin(t * angle) / s)) * rad);
            }
            result.push_back(*centre + b * rad);
        }
    });
    return result;
}

std::vector<vec2> bevel_polygon_corners(std::vector<vec2> const& points, double radius) {
    std::vector<vec2> result;
    if (points.size() < 3) return result;
    for_each_corner(points, [&](vec2 prev, vec2 cur, vec2 next) {
        double const m = std::min({radius, length(prev - cur) / 2, length(cur - next) / 2});
        result.push_back(cur - unit(cur - prev) * m);
        result.push_back(cur + unit(next - cur) * m);
    });
    return result;
}

std::vector<vec2> offset_polygon(std::vector<vec2> const& ring, double distance) {
    size_t const n = ring.size();
    if (n < 3) return ring;
    std::vector<vec2> result(ring);
    for (size_t i = 0; i < n; ++i) {
        vec2 const prev = ring[(i + n - 1) % n], cur = ring[i], next = ring[(i + 1) % n];
        double const before = length(cur - prev), after = length(next - cur);
        if (before == 0 || after == 0) continue;
        vec2 const a = vec2{-(cur.y - prev.y), cur.x - prev.x} * (distance / before);
        vec2 const b = vec2{-(next.y - cur.y), next.x - cur.x} * (distance / after);
        // On a straight run both shifted edges share one line, for which intersect_lines finds no
        // point, so the shift is used directly. Elsewhere the vertex goes to where they meet: for
        // the square (0,0), (10,0), (10,10), (0,10) and distance 1, (10,0) moves to (9,1).
        if (cur + a == cur + b) {
            result[i] = cur + a;
        } else if (std::optional<vec2> const moved = intersect_lines(prev + a, cur + a, cur + b, next + b)) {
            result[i] = *moved;
        }
    }
    return result;
}

std::vector<uint16_t> outline_strip_indices(std::vector<vec2> const& points, std::vector<vec2> const& ring) {
    size_t const c = points.size();
    size_t const m = std::min(points.size(), ring.size());
    std::vector<uint16_t> indices;
    if (m <= 2) return indices;
    // Three points and their ring give 3, 0, 4, 1, 5, 2 and then the closing 3, 0.
    for (size_t i = 0; i < m; ++i) indices.insert(indices.end(), {uint16_t(c + i), uint16_t(i)});
    indices.insert(indices.end(), {uint16_t(c), 0});
    return indices;
}
