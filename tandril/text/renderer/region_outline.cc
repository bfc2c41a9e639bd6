/*
 * Turns row spans into one closed polygon. The walk goes down the right edge and puts points
 * straight into the result, while the left edge is collected aside and appended in reverse, which
 * closes the shape clockwise. Spans must be in top-to-bottom order, since each step compares a row
 * only with the next.
 */
#include "tandril/text/renderer/region_outline.h"

#include <cmath>

namespace {

void add_point(std::vector<vec2>* points, vec2 p) {
    size_t const n = points->size();
    if (n >= 2) {
        vec2 const& q1 = (*points)[n - 2];
        vec2 const& q2 = (*points)[n - 1];
        if ((q1.x == q2.x && q2.x == p.x) || (q1.y == q2.y && q2.y == p.y)) {
            points->back() = p;
            return;
        }
    }
    points->push_back(p);
}

}  // namespace

outline_offsets outline_offsets_for(bool outline, int border_width) {
    if (!outline || border_width <= 0) return {1, 0};
    if (border_width % 2 == 0) return {border_width / 2.0, border_width / 2.0};
    return {std::ceil(border_width / 2.0), std::floor(border_width / 2.0)};
}

std::vector<vec2> region_outline(std::vector<row_span> const& spans, double row_height, outline_offsets offsets) {
    std::vector<vec2> points;
    if (spans.empty()) return points;
    double const a = offsets.a;
    double const b = offsets.b;
    double const h = row_height;
    row_span const& first = spans.front();
    add_point(&points, {first.x0 - b, first.y - b});
    add_point(&points, {first.x1 + b, first.y - b});
    std::vector<vec2> left;
    for (size_t i = 0; i < spans.size(); ++i) {
        row_span const& s = spans[i];
        if (i + 1 == spans.size()) {
            add_point(&points, {s.x1 + b, s.y + h + a});
            left.push_back({s.x0 - b, s.y + h + a});
            break;
        }
        row_span const& next = spans[i + 1];
        // A wider next row steps out at its own top less b, a narrower one steps in below this row
        // by a. With y 0, height 20, a 2 and b 1 that is 19 or 22.
        if (next.x1 > s.x1) {
            add_point(&points, {s.x1 + b, s.y + h - b});
            add_point(&points, {next.x1 + b, s.y + h - b});
        } else if (next.x1 < s.x1) {
            add_point(&points, {s.x1 + b, s.y + h + a});
            add_point(&points, {next.x1 + b, s.y + h + a});
        }
        if (next.x0 != s.x0) {
            left.push_back({s.x0 - b, s.y + h - b});
            left.push_back({next.x0 - b, s.y + h - b});
        } else {
            left.push_back({s.x0 - b, s.y + h});
        }
    }
    for (auto p = left.rbegin(); p != left.rend(); ++p) add_point(&points, *p);
    // The closing edge runs back to the first point, so a last point on that edge is redundant.
    // Two equal rows end as four corners, not five.
    if (points.size() > 2 && points[points.size() - 1].x == points[0].x && points[points.size() - 2].x == points[0].x)
        points.pop_back();
    return points;
}
