/*
 * Works out overlaps, bounds and distances by comparing edges directly; no rectangle is put in
 * order first, so inputs are expected with left before right and top before bottom.
 */
#include "render/geometry_ops.h"

#include <algorithm>
#include <cmath>
#include <ostream>

rect intersect(rect const& a, rect const& b) {
    return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}

bool intersects(rect const& a, rect const& b) { return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1; }

bool intersects(int_rect const& a, int_rect const& b) {
    return a.p0.x < b.p1.x && b.p0.x < a.p1.x && a.p0.y < b.p1.y && b.p0.y < a.p1.y;
}

// A zero rectangle is not treated as empty: uniting with it stretches the result to the origin.
rect unite(rect const& a, rect const& b) {
    return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

rect expand_to_include(rect const& r, vec2 p) {
    return {std::min(r.x0, p.x), std::min(r.y0, p.y), std::max(r.x1, p.x), std::max(r.y1, p.y)};
}

int_rect expand_to_include(int_rect const& r, int_point p) {
    return {{std::min(r.p0.x, p.x), std::min(r.p0.y, p.y)}, {std::max(r.p1.x, p.x), std::max(r.p1.y, p.y)}};
}

rect stroke_bounds(double x1, double y1, double x2, double y2, double width) {
    // The pen lies across the segment, at the angle of the negative reciprocal slope.
    // Floating-point division by zero is relied on: a horizontal segment gives an infinite
    // quotient and a quarter turn, so (0,0) to (10,0) at width 2 has dx about 0, dy 1 and bounds
    // of about (0,-1) to (10,1).
    double angle = std::atan(-1 / ((y1 - y2) / (x1 - x2)));
    double dx = width / 2 * std::cos(angle), dy = width / 2 * std::sin(angle);
    rect r{x1 + dx, y1 + dy, x1 + dx, y1 + dy};
    for (vec2 p : {vec2{x1 - dx, y1 - dy}, vec2{x2 + dx, y2 + dy}, vec2{x2 - dx, y2 - dy}})
        r = expand_to_include(r, p);
    return r;
}

double distance_to_rect(rect const& r, vec2 p) {
    // Within the span neither difference is positive, which gives 0. For the rectangle (0,0) to
    // (10,10) and the point (13,14) the gaps are 3 and 4 and the distance is 5.
    double dx = std::max(0.0, std::max(r.x0 - p.x, p.x - r.x1));
    double dy = std::max(0.0, std::max(r.y0 - p.y, p.y - r.y1));
    return length({dx, dy});
}

std::vector<rect> subtract(rect const& a, rect const& b) {
    if (a.x0 >= b.x1 || a.y0 >= b.y1 || b.x0 >= a.x1 || b.y0 >= a.y1) return {a};
    std::vector<rect> pieces;
    if (a.y0 < b.y0 && b.y0 < a.y1) pieces.push_back({a.x0, a.y0, a.x1, b.y0});
    if (a.y0 < b.y1 && b.y1 < a.y1) pieces.push_back({a.x0, b.y1, a.x1, a.y1});
    // The side pieces cover only the rows shared with b, so they do not overlap the strips. Taking
    // (4,4)-(6,6) out of (0,0)-(10,10) leaves strips over rows 0 to 4 and 6 to 10 and two pieces
    // over rows 4 to 6; a b that covers a leaves nothing.
    double top = std::max(a.y0, b.y0), bottom = std::min(a.y1, b.y1);
    if (a.x0 < b.x0 && b.x0 < a.x1) pieces.push_back({a.x0, top, b.x0, bottom});
    if (a.x0 < b.x1 && b.x1 < a.x1) pieces.push_back({b.x1, top, a.x1, bottom});
    return pieces;
}

bool nearly_equal(rect const& a, rect const& b) {
    return std::fabs(a.x0 - b.x0) < 1e-10 && std::fabs(a.y0 - b.y0) < 1e-10 && std::fabs(a.x1 - b.x1) < 1e-10 &&
           std::fabs(a.y1 - b.y1) < 1e-10;
}

bool nearly_equal(vec2 a, vec2 b) { return std::fabs(a.x - b.x) < 1e-10 && std::fabs(a.y - b.y) < 1e-10; }

double length(vec2 v) { return std::sqrt(v.x * v.x + v.y * v.y); }

std::ostream& operator<<(std::ostream& out, rect const& r) {
    return out << '(' << r.x0 << ',' << r.y0 << ' ' << r.x1 << ',' << r.y1 << ')';
}

std::ostream& operator<<(std::ostream& out, int_rect const& r) {
    return out << '(' << r.p0.x << ',' << r.p0.y << ' ' << r.p1.x << ',' << r.p1.y << ')';
}

std::ostream& operator<<(std::ostream& out, vec2 v) { return out << v.x << ',' << v.y; }

std::ostream& operator<<(std::ostream& out, four_floats const& f) {
    return out << f.v[0] << ',' << f.v[1] << ',' << f.v[2] << ',' << f.v[3];
}
