#include "ui/control/layout_influencing_position_animation.h"

#include "ui/control/control.h"

void layout_influencing_position_animation::apply(double value) {
    position_animation::apply(value);
    if (control* parent = owner->parent()) parent->set_needs_layout();
}
