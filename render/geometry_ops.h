#pragma once
// Operations on the plane geometry of render/geometry.h: overlap,
// subtraction, stroke bounds, distance, tolerant equality, text forms.

#include <iosfwd>
#include <vector>

#include "render/geometry.h"

// May be empty or inverted.
rect intersect(rect const& a, rect const& b);
// Strict: rectangles that only touch do not overlap.
bool intersects(rect const& a, rect const& b);
bool intersects(int_rect const& a, int_rect const& b);
rect unite(rect const& a, rect const& b);
rect expand_to_include(rect const& r, vec2 p);
int_rect expand_to_include(int_rect const& r, int_point p);
// Bounds of the segment drawn with a pen of that width across it.
rect stroke_bounds(double x1, double y1, double x2, double y2, double width);
// 0 inside.
double distance_to_rect(rect const& r, vec2 p);
// The parts of a outside b: the strips above and below b (full width of a),
// then the pieces left and right of b.
std::vector<rect> subtract(rect const& a, rect const& b);
bool nearly_equal(rect const& a, rect const& b);
bool nearly_equal(vec2 a, vec2 b);
double length(vec2 v);

std::ostream& operator<<(std::ostream& out, rect const& r);
std::ostream& operator<<(std::ostream& out, int_rect const& r);
std::ostream& operator<<(std::ostream& out, vec2 v);

// Four floats joined by commas.
struct four_floats {
    float v[4];
};
std::ostream& operator<<(std::ostream& out, four_floats const& f);
