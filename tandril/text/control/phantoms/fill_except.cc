/*
 * Fills a box around a set of holes by recursion: the first hole that meets the box cuts it into
 * pieces, and each piece is filled against the holes after it. A box no hole meets is filled
 * whole.
 */
#include "tandril/text/control/phantoms/fill_except.h"

#include <cmath>

#include "render/geometry_ops.h"

namespace {

// Negated so that inverted rectangles count as empty: a hole thinner than a pixel can come out of
// the snapping that way.
bool is_empty(rect const& r) { return !(r.x0 < r.x1 && r.y0 < r.y1); }

// The whole device pixels inside `r`, in the context's coordinates.
rect whole_pixels_inside(px_render_context* context, rect const& r) {
    vec2 const at = context->translation();
    vec2 const scale = context->scale_factors();
    auto inward = [](double v, double s, double t, bool low) {
        // At scale 2 and offset 0.5, an edge at 3.1 lies at device 6.7: a low edge goes up to 7,
        // which is 3.25, a high one down to 6, which is 2.75.
        double const device = low ? std::ceil(v * s + t) : std::floor(v * s + t);
        return (device - t) / s;
    };
    return {inward(r.x0, scale.x, at.x, true), inward(r.y0, scale.y, at.y, true), inward(r.x1, scale.x, at.x, false),
            inward(r.y1, scale.y, at.y, false)};
}

void fill_around(px_render_context* context, rect_style const& style, rect const& box, std::span<rect const> holes) {
    if (is_empty(box)) return;
    for (size_t i = 0; i < holes.size(); ++i) {
        if (!intersects(box, holes[i])) continue;
        // The holes before this one miss the box, and so its pieces.
        for (rect const& piece : subtract(box, holes[i])) fill_around(context, style, piece, holes.subspan(i + 1));
        return;
    }
    context->fill_rect(style, box);
}

}  // namespace

void fill_except(px_render_context* context, rect_style const& style, rect box, std::span<rect const> holes) {
    // Few phantoms show at once.
    rect snapped[8];
    size_t count = 0;
    for (rect const& hole : holes) {
        rect const inside = whole_pixels_inside(context, hole);
        if (is_empty(inside)) continue;
        // Holes beyond the array's size are simply filled too, which costs a second fill but
        // leaves no gap.
        if (count == std::size(snapped)) break;
        snapped[count++] = inside;
    }
    fill_around(context, style, box, std::span<rect const>(snapped, count));
}
