#pragma once
// Animations of one theme property of a control, made when a style is
// applied with animation: toward a target at a speed, or through a list of
// keyframes. Their kind is the property's name id, so a control runs at
// most one per property.

#include <vector>

#include "core/value.h"
#include "ui/control/control_animation.h"

class control;
class property;

class property_animation final : public control_animation {
public:
    // Starts from the property's current value; lasts distance / speed
    // seconds, or no time when the speed is not a finite number above 0.
    property_animation(float speed, int interpolation, control* target_control, property const* animated,
                       value target, double start_time);

    uint16_t kind() const override;
    bool step(double seconds) override;
    bool redraws_control() const override { return false; }

    double duration() const { return duration_; }

private:
    double start;
    double duration_;
    int interpolation;
    control* owner;
    property const* prop;
    value start_value;
    value target;
};

class keyframed_property_animation final : public control_animation {
public:
    keyframed_property_animation(bool loop, std::vector<value> keyframes, control* target_control,
                                 property const* animated, double start_time, double frame_time);

    uint16_t kind() const override;
    bool step(double seconds) override;
    bool redraws_control() const override { return false; }

    // The same frames of the same property of the same control.
    bool same_as(keyframed_property_animation const& other) const;

private:
    double start;
    double frame_time;
    bool loop;
    std::vector<value> keyframes;
    control* owner;
    property const* prop;
};
