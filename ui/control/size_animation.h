#pragma once
// Changes one dimension of a control's frame through time-stamped
// keyframes, keeping its top-left corner. Width and height are kinds of
// their own.

#include <vector>

#include "ui/control/control_animation.h"
#include "ui/control/keyframe_track.h"

class control;

class size_animation final : public control_animation {
public:
    enum axis_kind : int { width_axis = 0, height_axis = 1 };
    using keyframe = keyframe_track::keyframe;

    // The control owns the animation once added to it.
    size_animation(control* target, int axis, int interpolation) : owner(target), axis(axis), track(interpolation) {}

    uint16_t kind() const override;
    bool step(double seconds) override;
    bool redraws_control() const override { return false; }

    void add_keyframe(double time, double value) { track.add(time, value); }
    std::vector<keyframe> const& keyframes() const { return track.keyframes(); }

private:
    control* owner;
    int axis;
    keyframe_track track;
};
