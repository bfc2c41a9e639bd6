#pragma once
// The frame around a shown text control popup: its only child is the
// popup, its theme margins are the shadow's width on each side. Shadows
// stack in the order they were raised.

#include "ui/control/themed_container_control.h"

extern theme_class text_control_popup_shadow_class;

class text_control_popup_shadow : public themed_container_control {
public:
    explicit text_control_popup_shadow(control* popup);

    ::theme_class* theme_class() const override { return &text_control_popup_shadow_class; }
    // Takes the next z-order of every shadow: the first is -3, each later
    // one lower.
    void raise();
};

// The z-order counter all shadows share; exposed for tests.
int next_popup_shadow_z_order();
