#pragma once
// Changes one dimension of a control's frame through time-stamped
// keyframes, keeping its top-left corner. Width and height are kinds of
// their own.

#include "ui/control/frame_axis_animation.h"

class size_animation final : public frame_axis_animation {
public:
    enum axis_kind : int { width_axis = 0, height_axis = 1 };

    size_animation(control* target, int axis, int interpolation) : frame_axis_animation(target, axis, interpolation) {}

    uint16_t kind() const override;

private:
    void apply(double value) override;
};
