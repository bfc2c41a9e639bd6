/*
 * Holds the one colour that draw fills the strip with; a new colour arrives through set_color,
 * which asks for a repaint.
 */
#pragma once
// A strip of plain colour between two panes.

#include "render/color.h"
#include "ui/control/control.h"

class border_control : public control {
public:
    explicit border_control(packed_color c) : colour(c) {}

    void draw(px_render_context* context, rect dirty) override;
    bool draws_own_frame() override { return true; }

    packed_color color() const { return colour; }
    void set_color(packed_color c);

private:
    packed_color colour;
};
