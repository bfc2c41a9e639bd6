#pragma once
// fold_button_animation: steps the text control's fold-button fade until it
// settles; adding one replaces the running one.

#include <cstdint>

#include "ui/control/control_animation.h"

class tandril_text_control;

class fold_button_animation : public control_animation {
public:
    explicit fold_button_animation(tandril_text_control* owner) : owner(owner) {}

    static uint16_t animation_kind();
    uint16_t kind() const override { return animation_kind(); }
    bool step(double seconds) override;
    bool redraws_control() const override { return false; }

private:
    tandril_text_control* owner;
};
