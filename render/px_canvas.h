#pragma once
// px_canvas: a Canvas over a render context, made on the stack by the
// painters of text controls, gutters and overview maps. One-pixel lines
// are moved onto pixel centres.

#include "render/canvas.h"

class px_render_context;

class px_canvas : public Canvas {
public:
    // no_lines (overview maps): lines are not drawn, nor text ranges that
    // begin with a space.
    explicit px_canvas(px_render_context* context, bool no_lines = false) : context(context), no_lines(no_lines) {}

    void fill_rect(rect r, color colour) override;
    void draw_line(color colour, double x1, double y1, double x2, double y2, float width) override;
    void draw_stippled_line(color colour, double x1, double y1, double x2, double y2, float dash, float gap,
                            float width) override;
    void draw_squiggle(color colour, double x1, double y1, double x2, double y2) override;
    void fill_polygon(vec2 const* points, unsigned count, uint32_t fill, uint32_t stroke, uint32_t corner_kind,
                      float stroke_width, float corner_radius) override;
    double device_scale() override;

    px_render_context* render_context() const { return context; }
    bool draws_lines() const { return !no_lines; }

private:
    px_render_context* context;
    bool no_lines;
};
