/*
 * Keeps scaled insets around one child. A change of the insets or of the child's size is passed up
 * to the parent, since this control's own size is the child's plus the insets.
 */
#include "html/popup/html_phantom_container_control.h"

#include "ui/label/scale_rect.h"

void html_phantom_container_control::set_insets(rect insets) {
    rect const scaled = scale_rect(insets);
    // Compared after scaling, so the same logical insets still take effect when the UI scale has
    // changed in between.
    if (scaled.x0 == insets_.x0 && scaled.y0 == insets_.y0 && scaled.x1 == insets_.x1 && scaled.y1 == insets_.y1) {
        return;
    }
    insets_ = scaled;
    set_needs_layout();
    if (parent()) parent()->child_size_changed(this);
}

void html_phantom_container_control::layout() {
    control* child = first_child();
    if (!child) return;
    rect const b = bounds();
    child->set_frame({b.x0 + insets_.x0 + 1, b.y0 + insets_.y0, b.x1 - insets_.x1, b.y1 - insets_.y1});
}

size_constraints_answer html_phantom_container_control::size_constraints(double w, double h) {
    control* child = first_child();
    if (!child) return control::size_constraints(w, h);
    size_constraints_answer answer = child->size_constraints(w, h);
    // A child that prefers 120 by 40, with insets 4, 2, 6 and 3, makes this control prefer 130 by
    // 45.
    vec2 const extra{insets_.x0 + insets_.x1, insets_.y0 + insets_.y1};
    for (vec2* v : {&answer.minimum, &answer.maximum, &answer.preferred}) {
        v->x += extra.x;
        v->y += extra.y;
    }
    return answer;
}

void html_phantom_container_control::child_size_changed(control*) {
    if (parent()) parent()->child_size_changed(this);
}
