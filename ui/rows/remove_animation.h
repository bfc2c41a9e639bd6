#pragma once
// Ends at a time by removing its control from the parent through a posted
// main-thread item, so that no control leaves while animations step.

#include "ui/control/control_animation.h"

class control;

class remove_animation final : public control_animation {
public:
    remove_animation(control* target, double end) : target(target), end(end) {}
    uint16_t kind() const override;
    bool step(double seconds) override;
    bool redraws_control() const override { return false; }

private:
    control* target;
    double end;
};
