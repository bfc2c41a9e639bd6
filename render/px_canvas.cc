/*
 * Turns canvas calls into render-context calls, packing loose colours, widths and dash lengths
 * into style records and passing the coordinates on. The context is held by a bare pointer, so it
 * must outlive the canvas.
 */
#include "render/px_canvas.h"

#include <cmath>

#include "render/render_context.h"

namespace {

line_style style_of(color colour, float width, uint32_t kind, float dash, float gap) {
    line_style style;
    style.colour = colour.to_rgba32();
    style.width = width;
    style.antialias = 0;
    style.kind = kind;
    style.dash[0] = dash;
    style.dash[1] = gap;
    return style;
}

}  // namespace

void px_canvas::fill_rect(rect r, color colour) { context->fill_rect(rect_style(colour.to_rgba32()), r); }

void px_canvas::draw_line(color colour, double x1, double y1, double x2, double y2, float width) {
    if (no_lines) return;
    if (y1 == y2) {
        y1 += 0.5;
        y2 += 0.5;
    }
    // A vertical line at x 10.6 goes to floor(11.1) + 0.5 = 11.5, while the horizontal case above
    // just adds a half, taking y 10 to 10.5.
    if (x1 == x2) x1 = x2 = std::floor(x1 + 0.5) + 0.5;
    context->draw_line(style_of(colour, width, line_solid, 3, 2), x1, y1, x2, y2);
}

void px_canvas::draw_stippled_line(color colour, double x1, double y1, double x2, double y2, float dash, float gap,
                                   float width) {
    context->draw_line(style_of(colour, width, line_stippled, dash, gap), x1, y1, x2, y2);
}

void px_canvas::draw_squiggle(color colour, double x1, double y1, double x2, double y2) {
    context->draw_line(style_of(colour, 3, line_squiggle, 3, 2), x1, y1 - 1, x2, y2 - 1);
}

void px_canvas::fill_polygon(vec2 const* points, unsigned count, uint32_t fill, uint32_t stroke,
                             uint32_t corner_kind, float stroke_width, float corner_radius) {
    // An empty polygon stops here, before the context sees it.
    if (count == 0) return;
    context->fill_polygon(points, count, fill, stroke, corner_kind, stroke_width, corner_radius);
}

double px_canvas::device_scale() { return context->device_scale(); }
