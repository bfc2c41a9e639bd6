#pragma once
// Moves a control along one axis through time-stamped keyframes, keeping
// its size. The control runs at most one per axis: x and y are kinds of
// their own.

#include "ui/control/frame_axis_animation.h"

class position_animation : public frame_axis_animation {
public:
    enum axis_kind : int { x_axis = 0, y_axis = 1 };
    enum interpolation_kind : int { linear = keyframe_track::linear, smoothstep = keyframe_track::smoothstep };

    position_animation(control* target, int axis, int interpolation)
        : frame_axis_animation(target, axis, interpolation) {}

    uint16_t kind() const override;

protected:
    void apply(double value) override;
};
