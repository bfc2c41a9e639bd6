/*
 * Builds paths as two parallel lists, verbs and the points they use. The shape helpers are put
 * together from the basic calls, which add a verb and its points in one go; a reader walking both
 * lists relies on that match.
 */
#include "render/raster_path.h"

#include <algorithm>

void raster_path::move_to(vec2 p) {
    verbs.push_back(move);
    points.push_back(p);
}

void raster_path::line_to(vec2 p) {
    verbs.push_back(line);
    points.push_back(p);
}

void raster_path::cubic_to(vec2 c1, vec2 c2, vec2 p) {
    verbs.push_back(cubic);
    points.insert(points.end(), {c1, c2, p});
}

void raster_path::quad_to(vec2 c, vec2 p) {
    // The curve starts at the last stored point, or at the control point if there is none. Each
    // cubic control lies two thirds of the way from an end to c: from (0,0) over (3,3) to (6,0)
    // gives (2,2) and (4,2).
    vec2 from = points.empty() ? c : points.back();
    cubic_to({from.x + 2.0 / 3 * (c.x - from.x), from.y + 2.0 / 3 * (c.y - from.y)},
             {p.x + 2.0 / 3 * (c.x - p.x), p.y + 2.0 / 3 * (c.y - p.y)}, p);
}

void raster_path::close_path() { verbs.push_back(close); }

void raster_path::add_rect(rect const& r) {
    move_to({r.x0, r.y0});
    line_to({r.x1, r.y0});
    line_to({r.x1, r.y1});
    line_to({r.x0, r.y1});
    close_path();
}

void raster_path::add_rounded_rect(rect const& r, double const radii[4]) {
    double w = r.x1 - r.x0, h = r.y1 - r.y0;
    // Scale all radii down together when neighbours would overlap.
    double scale = 1;
    // Two radii of 20 on a side 30 long give 30 / 40 = 0.75, so each becomes 15, and the other
    // corners shrink by the same factor.
    auto fit = [&](double length, double a, double b) {
        if (a + b > length && a + b > 0) scale = std::min(scale, length / (a + b));
    };
    fit(w, radii[0], radii[1]);
    fit(h, radii[1], radii[2]);
    fit(w, radii[2], radii[3]);
    fit(h, radii[3], radii[0]);
    // Negative radii end up as zero, which means a square corner.
    double tl = std::max(0.0, radii[0] * scale), tr = std::max(0.0, radii[1] * scale);
    double br = std::max(0.0, radii[2] * scale), bl = std::max(0.0, radii[3] * scale);
    // The cubic that approximates a quarter circle puts its controls this
    // far along the tangents.
    double const k = 0.5522847498307936;
    move_to({r.x0 + tl, r.y0});
    line_to({r.x1 - tr, r.y0});
    // For a radius of 10 each control lies about 5.52 from its end of the arc. A zero radius needs
    // no curve, as the straight sides already meet.
    if (tr > 0) cubic_to({r.x1 - tr + k * tr, r.y0}, {r.x1, r.y0 + tr - k * tr}, {r.x1, r.y0 + tr});
    line_to({r.x1, r.y1 - br});
    if (br > 0) cubic_to({r.x1, r.y1 - br + k * br}, {r.x1 - br + k * br, r.y1}, {r.x1 - br, r.y1});
    line_to({r.x0 + bl, r.y1});
    if (bl > 0) cubic_to({r.x0 + bl - k * bl, r.y1}, {r.x0, r.y1 - bl + k * bl}, {r.x0, r.y1 - bl});
    line_to({r.x0, r.y0 + tl});
    if (tl > 0) cubic_to({r.x0, r.y0 + tl - k * tl}, {r.x0 + tl - k * tl, r.y0}, {r.x0 + tl, r.y0});
    close_path();
}

void raster_path::add_polygon(std::vector<vec2> const& polygon) {
    if (polygon.empty()) return;
    move_to(polygon[0]);
    for (size_t i = 1; i < polygon.size(); ++i) line_to(polygon[i]);
    close_path();
}
