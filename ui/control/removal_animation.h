#pragma once
// Takes a control away from its parent once its leaving animations are
// over: at the first step at or after the end time it posts the removal to
// the main queue (a control may not leave the tree while the tree steps its
// animations) and finishes.

#include "ui/control/control_animation.h"

class control;

class removal_animation final : public control_animation {
public:
    removal_animation(control* target, double end_time) : owner(target), end(end_time) {}

    uint16_t kind() const override;
    bool step(double seconds) override;
    bool redraws_control() const override { return false; }
    double end_time() const { return end; }

private:
    control* owner;
    double end;
};
