/*
 * Holds back the hover attribute until the step clock reaches the due time.
 */
#include "tandril/text/control/animations/hover_animation.h"

#include "ui/control/control.h"
#include "ui/theme/interned_names.h"

uint16_t hover_animation::animation_kind() {
    static uint16_t const kind = intern_name("hover_animation");
    return kind;
}

bool hover_animation::step(double seconds) {
    if (seconds < due) return true;
    owner->add_attributes(attr_hover, true);
    // Runs after the attribute is set, so the callback sees it.
    if (done) done();
    return false;
}
