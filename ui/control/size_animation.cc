#include "ui/control/size_animation.h"

#include "ui/control/control.h"
#include "ui/theme/interned_names.h"

uint16_t size_animation::kind() const { return axis == width_axis ? name_size_width : name_size_height; }

void size_animation::apply(double value) {
    rect const f = owner->frame();
    owner->set_frame(axis == width_axis ? rect{f.x0, f.y0, f.x0 + value, f.y1} : rect{f.x0, f.y0, f.x1, f.y0 + value});
}
