#include "ui/label/label_with_border_control.h"

#include "render/render_context.h"
#include "ui/label/scale_rect.h"

theme_class label_with_border_control_class;

namespace {

void declare_label_with_border_control() {
    ensure_theme_class(&label_control_class);
    theme_class* d = &label_with_border_control_class;
    add_property_impl("border_color", &label_with_border_control::border_color,
                      &label_with_border_control::set_border_color, packed_color{0}, d);
    add_property_impl("background_color", &label_with_border_control::background_color,
                      &label_with_border_control::set_background_color, packed_color{0}, d);
    add_property_impl("content_margin", &label_with_border_control::content_margin,
                      &label_with_border_control::set_content_margin, rect{4, 4, 4, 4}, d);
    add_property_impl("border_width", &label_with_border_control::border_width,
                      &label_with_border_control::set_border_width, rect{1, 1, 1, 1}, d);
    add_property_impl("border_radius", &label_with_border_control::border_radius,
                      &label_with_border_control::set_border_radius, rect{3, 3, 3, 3}, d);
    d->finalise();
}

theme_class_registration label_with_border_control_registration(&label_with_border_control_class,
                                                                 "label_with_border_control", &label_control_class,
                                                                 &declare_label_with_border_control);

// Packed (red lowest) to an ARGB word.
uint32_t to_argb(packed_color c) {
    uint32_t const v = c.rgba;
    return (v & 0xff00ff00u) | ((v & 0xffu) << 16) | ((v >> 16) & 0xffu);
}

}  // namespace

label_with_border_control::label_with_border_control(substring text)
    : label_control(text), margin(scale_rect({4, 4, 4, 4})), widths(scale_rect({1, 1, 1, 1})),
      radii(scale_rect({3, 3, 3, 3})) {}

void label_with_border_control::set_colour(packed_color* field, packed_color c) {
    if (c == *field) return;
    bool const was_visible = (field->rgba >> 24) != 0;
    *field = c;
    invalidate();
    if (was_visible != ((c.rgba >> 24) != 0) && parent()) parent()->child_size_changed(this);
}

void label_with_border_control::set_border_color(packed_color c) { set_colour(&border_colour, c); }
void label_with_border_control::set_background_color(packed_color c) { set_colour(&background_colour, c); }

void label_with_border_control::set_scaled(rect* field, rect logical) {
    rect const device = scale_rect(logical);
    if (device == *field) return;
    *field = device;
    if (parent()) parent()->child_size_changed(this);
}

void label_with_border_control::set_content_margin(rect logical) { set_scaled(&margin, logical); }
void label_with_border_control::set_border_width(rect logical) { set_scaled(&widths, logical); }
void label_with_border_control::set_border_radius(rect logical) { set_scaled(&radii, logical); }

size_constraints_answer label_with_border_control::size_constraints(double available_width,
                                                                     double available_height) {
    size_constraints_answer answer = label_control::size_constraints(available_width, available_height);
    if (!shows_box()) return answer;
    vec2 const extra{margin.x0 + margin.x1 + widths.x0 + widths.x1, margin.y0 + margin.y1 + widths.y0 + widths.y1};
    for (vec2* v : {&answer.minimum, &answer.maximum, &answer.preferred}) {
        v->x += extra.x;
        v->y += extra.y;
    }
    return answer;
}

void label_with_border_control::draw(px_render_context* context, rect dirty) {
    if (!shows_box()) {
        label_control::draw(context, dirty);
        return;
    }
    border_style borders;
    // Sides top, right, bottom, left.
    float const side_widths[4] = {static_cast<float>(widths.y0), static_cast<float>(widths.x1),
                                  static_cast<float>(widths.y1), static_cast<float>(widths.x0)};
    for (int i = 0; i < 4; ++i) {
        borders.widths[i] = side_widths[i];
        borders.colours[i] = to_argb(border_colour);
    }
    context->draw_bordered_rect(background_colour.rgba, borders, bounds(), static_cast<float>(radii.x0),
                                static_cast<float>(radii.y0), static_cast<float>(radii.x1),
                                static_cast<float>(radii.y1));
    double const dx = margin.x0 + widths.x0;
    double const dy = margin.y0 + widths.y0;
    context->save(false);
    context->translate(dx, dy);
    label_control::draw(context, {dirty.x0 - dx, dirty.y0 - dy, dirty.x1 - dx, dirty.y1 - dy});
    context->restore();
}
