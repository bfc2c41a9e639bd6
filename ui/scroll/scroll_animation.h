#pragma once
// The smooth motion of one scroll axis toward a target: it speeds up while
// braking now would stop short of the target and brakes otherwise, so any
// distance takes about the same time; it never overshoots. Retargeting
// keeps the signed speed, so a reversal first brakes.

#include <cstdint>

#include "core/function.h"
#include "ui/control/control_animation.h"

class scroll_animation : public control_animation {
public:
    // The factor is the whole distance: acceleration and top speed grow
    // with it.
    scroll_animation(uint16_t kind, function<void(double)> setter, double now, double target, double factor,
                     double start);

    uint16_t kind() const override { return kind_; }
    bool step(double now) override;
    // Each step places the content, which moves the shown pixels or
    // repaints what moved; repainting the whole area would undo the move.
    bool redraws_control() const override { return false; }

    void retarget(double target, double factor, double current);
    double end_position() const { return end; }

private:
    uint16_t kind_;
    double last_time;
    double acceleration;
    double max_speed;
    double remaining;  // never positive; 0 at the target
    double speed;
    double end;
    double direction;
    function<void(double)> setter;
};
