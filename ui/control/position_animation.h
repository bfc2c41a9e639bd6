#pragma once
// Moves a control along one axis through time-stamped keyframes, keeping
// its size. The control runs at most one per axis: x and y are kinds of
// their own.

#include <vector>

#include "ui/control/control_animation.h"
#include "ui/control/keyframe_track.h"

class control;

class position_animation final : public control_animation {
public:
    enum axis_kind : int { x_axis = 0, y_axis = 1 };
    enum interpolation_kind : int { linear = keyframe_track::linear, smoothstep = keyframe_track::smoothstep };
    using keyframe = keyframe_track::keyframe;

    // The control owns the animation once added to it.
    position_animation(control* target, int axis, int interpolation)
        : owner(target), axis(axis), track(interpolation) {}

    uint16_t kind() const override;
    // Before the first keyframe nothing moves; from the last one on the
    // last value holds and the animation ends.
    bool step(double seconds) override;
    bool redraws_control() const override { return false; }

    // After every keyframe at the same time or earlier.
    void add_keyframe(double time, double value) { track.add(time, value); }
    std::vector<keyframe> const& keyframes() const { return track.keyframes(); }

private:
    void apply(double value);

    control* owner;
    int axis;
    keyframe_track track;
};
