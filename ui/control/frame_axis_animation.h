#pragma once
// Drives one number of a control's frame (a position or a size along one
// axis) through time-stamped keyframes. Before the first keyframe nothing
// changes; from the last one on its value holds and the animation ends.

#include <vector>

#include "ui/control/control_animation.h"
#include "ui/control/keyframe_track.h"

class control;

class frame_axis_animation : public control_animation {
public:
    using keyframe = keyframe_track::keyframe;

    bool step(double seconds) final;
    bool redraws_control() const override { return false; }

    // After every keyframe at the same time or earlier.
    void add_keyframe(double time, double value) { track.add(time, value); }
    std::vector<keyframe> const& keyframes() const { return track.keyframes(); }

protected:
    // The control owns the animation once added to it.
    frame_axis_animation(control* target, int axis, int interpolation)
        : owner(target), axis(axis), track(interpolation) {}
    virtual void apply(double value) = 0;

    control* owner;
    int axis;

private:
    keyframe_track track;
};
