#include "ui/control/position_animation.h"

#include "ui/control/control.h"
#include "ui/theme/interned_names.h"

uint16_t position_animation::kind() const { return axis == x_axis ? name_position_x : name_position_y; }

void position_animation::apply(double value) {
    rect const f = owner->frame();
    if (axis == x_axis) {
        owner->set_frame({value, f.y0, value + (f.x1 - f.x0), f.y1});
    } else {
        owner->set_frame({f.x0, value, f.x1, value + (f.y1 - f.y0)});
    }
}
