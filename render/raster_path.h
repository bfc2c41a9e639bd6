#pragma once
// A path in device coordinates for the raster canvas: moves, lines, cubic
// curves and closes. Quadratic curves are stored as the equivalent cubics.

#include <vector>

#include "render/geometry.h"

struct raster_path {
    enum verb { move, line, cubic, close };
    std::vector<verb> verbs;
    std::vector<vec2> points;  // one per move and line, three per cubic

    void move_to(vec2 p);
    void line_to(vec2 p);
    void cubic_to(vec2 c1, vec2 c2, vec2 p);
    void quad_to(vec2 c, vec2 p);
    void close_path();
    bool empty() const { return verbs.empty(); }

    void add_rect(rect const& r);
    // Radii per corner (top-left, top-right, bottom-right, bottom-left), each
    // used for both axes and cut to fit.
    void add_rounded_rect(rect const& r, double const radii[4]);
    void add_polygon(std::vector<vec2> const& points);
};
