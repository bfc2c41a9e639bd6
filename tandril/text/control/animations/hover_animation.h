#pragma once
// hover_animation: sets a control's hover attribute once a delay has passed,
// so that a pointer merely crossing it does not light it up. Removing the
// animation (its kind) before then cancels it.

#include <cstdint>

#include "core/function.h"
#include "ui/control/control_animation.h"

class control;

class hover_animation : public control_animation {
public:
    // `due` on the clock the window steps animations with, in seconds;
    // `done` (may be empty) runs once the attribute is set.
    hover_animation(control* owner, double due, function<void()> done = {})
        : owner(owner), due(due), done(std::move(done)) {}

    static uint16_t animation_kind();
    uint16_t kind() const override { return animation_kind(); }
    bool step(double seconds) override;
    bool redraws_control() const override { return false; }

private:
    control* owner;
    double due;
    function<void()> done;
};
