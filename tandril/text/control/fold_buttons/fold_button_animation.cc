/*
 * Gives every fold-button fade one interned kind and forwards each step to the text control, whose
 * answer it returns.
 */
#include "tandril/text/control/fold_buttons/fold_button_animation.h"

#include "tandril/text/control/tandril_text_control.h"
#include "ui/theme/interned_names.h"

uint16_t fold_button_animation::animation_kind() {
    static uint16_t const kind = intern_name("fold_button_animation");
    return kind;
}

bool fold_button_animation::step(double seconds) { return owner->update_fold_fade(seconds); }
