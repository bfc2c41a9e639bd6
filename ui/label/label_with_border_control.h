#pragma once
// A label on a filled, bordered background. The fill, the border and the
// margin inside it take room only while the border or the fill is visible.

#include "ui/label/label_control.h"

extern theme_class label_with_border_control_class;

class label_with_border_control : public label_control {
public:
    explicit label_with_border_control(substring text);

    ::theme_class* theme_class() const override { return &label_with_border_control_class; }
    void draw(px_render_context* context, rect dirty) override;
    size_constraints_answer size_constraints(double available_width, double available_height) override;

    // Theme properties; the rectangles are logical lengths.
    packed_color border_color() const { return border_colour; }
    void set_border_color(packed_color c);
    packed_color background_color() const { return background_colour; }
    void set_background_color(packed_color c);
    rect content_margin() const { return margin; }
    void set_content_margin(rect logical);
    rect border_width() const { return widths; }
    void set_border_width(rect logical);
    rect border_radius() const { return radii; }
    void set_border_radius(rect logical);

private:
    bool shows_box() const { return (border_colour.rgba >> 24) != 0 || (background_colour.rgba >> 24) != 0; }
    void set_colour(packed_color* field, packed_color c);
    void set_scaled(rect* field, rect logical);

    rect margin;
    rect widths;
    rect radii;
    packed_color border_colour{0};
    packed_color background_colour{0};
};
