/*
 * Wraps a popup in a themed frame and hands out stacking positions. One counter serves all
 * shadows, and both construction and raising take its next value, so the shadow raised last has
 * the lowest z-order until the counter starts over.
 */
#include "html/popup/text_control_popup_shadow.h"

#include <climits>

theme_class text_control_popup_shadow_class;

namespace {

void declare_text_control_popup_shadow() {
    ensure_theme_class(&themed_container_control_class);
    text_control_popup_shadow_class.finalise();
}

theme_class_registration text_control_popup_shadow_registration(&text_control_popup_shadow_class,
                                                                 "text_control_popup_shadow",
                                                                 &themed_container_control_class,
                                                                 &declare_text_control_popup_shadow);

constexpr int first_shadow_z_order = -3;
// Starting above the first value makes the first call return -3 by way of the restart.
int last_shadow_z_order = first_shadow_z_order + 1;

}  // namespace

int next_popup_shadow_z_order() {
    // Calls give -3, -4, -5 and so on. At INT_MIN the counter restarts, because one less would
    // overflow.
    bool const restart = last_shadow_z_order > first_shadow_z_order || last_shadow_z_order == INT_MIN;
    last_shadow_z_order = restart ? first_shadow_z_order : last_shadow_z_order - 1;
    return last_shadow_z_order;
}

text_control_popup_shadow::text_control_popup_shadow(control* popup) {
    set_theme_class("popup_shadow");
    add_child(popup);
    raise();
}

void text_control_popup_shadow::raise() { set_z_order(next_popup_shadow_z_order()); }
