#include "ui/control/themed_container_control.h"

#include "render/ui_scale.h"

theme_class themed_container_control_class;

namespace {

void declare_themed_container_control() {
    ensure_theme_class(&themed_control_class);
    themed_container_control_class.finalise();
}

theme_class_registration themed_container_control_registration(&themed_container_control_class,
                                                               "themed_container_control", &themed_control_class,
                                                               &declare_themed_container_control);

// v rounded up to whole pixels, but never past the offer that v kept to.
double snap_within(double scale, double v, double offered) {
    double const snapped = pixel_ceil(scale, v);
    return snapped > offered && !(v > offered) ? offered : snapped;
}

vec2 snap_within(double scale, vec2 v, vec2 offered) {
    return {snap_within(scale, v.x, offered.x), snap_within(scale, v.y, offered.y)};
}

}  // namespace

themed_container_control::~themed_container_control() = default;

size_constraints_answer themed_container_control::size_constraints(double available_width, double available_height) {
    control* child = first_child();
    if (!child) return themed_control::size_constraints(available_width, available_height);
    rect m = content_margin();
    vec2 const offered{available_width - m.x0 - m.x1, available_height - m.y0 - m.y1};
    size_constraints_answer answer = child->size_constraints(offered.x, offered.y);
    if (px_window()) {
        double const s = ui_scale();
        m = pixel_round(s, m);
        answer.minimum = snap_within(s, answer.minimum, offered);
        answer.preferred = snap_within(s, answer.preferred, offered);
        answer.maximum = snap_within(s, answer.maximum, offered);
    }
    vec2 const added{m.x0 + m.x1, m.y0 + m.y1};
    for (vec2* size : {&answer.minimum, &answer.preferred, &answer.maximum}) *size = {size->x + added.x, size->y + added.y};
    return answer;
}

void themed_container_control::child_size_changed(control*) {
    if (parent()) parent()->child_size_changed(this);
}

void themed_container_control::on_children_changed() {
    set_needs_layout();
    if (parent()) parent()->child_size_changed(this);
}

void themed_container_control::layout() {
    control* child = first_child();
    if (!child) return;
    rect m = content_margin();
    if (px_window()) m = pixel_round(ui_scale(), m);
    rect const size = bounds();
    child->set_frame({m.x0, m.y0, size.x1 - m.x1, size.y1 - m.y1});
}

void themed_container_control::on_scale_changed(double) {
    if (parent()) parent()->child_size_changed(this);
}
