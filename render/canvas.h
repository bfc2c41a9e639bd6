#pragma once
// Canvas: the few drawing operations text layout needs besides text.

#include <cstdint>

#include "render/color.h"
#include "render/geometry.h"

class Canvas {
public:
    virtual ~Canvas() = default;

    virtual void fill_rect(rect r, color colour) = 0;
    virtual void draw_line(color colour, double x1, double y1, double x2, double y2, float width) = 0;
    virtual void draw_stippled_line(color colour, double x1, double y1, double x2, double y2, float dash, float gap,
                                    float width) = 0;
    virtual void draw_squiggle(color colour, double x1, double y1, double x2, double y2) = 0;
    // The fill arguments are those of the render context's fill_polygon.
    virtual void fill_polygon(vec2 const* points, unsigned count, uint32_t fill, uint32_t stroke,
                              uint32_t corner_kind, float stroke_width, float corner_radius) = 0;
    virtual double device_scale() = 0;
};
