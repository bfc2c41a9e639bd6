#include "ui/control/property_animation.h"

#include <algorithm>
#include <cmath>

#include "ui/control/control.h"
#include "ui/theme/property.h"

property_animation::property_animation(float speed, int interpolation, control* target_control,
                                       property const* animated, value target, double start_time)
    : start(start_time),
      duration_(0),
      interpolation(interpolation),
      owner(target_control),
      prop(animated),
      start_value(animated->get(target_control)),
      target(std::move(target)) {
    // A speed that is not above 0 would make the duration infinite,
    // negative or NaN: such an animation ends at its first step.
    double const rate = speed;
    if (std::isfinite(rate) && rate > 0) duration_ = distance(start_value, this->target) / rate;
    if (!std::isfinite(duration_)) duration_ = 0;
}

uint16_t property_animation::kind() const { return prop->name_id(); }

bool property_animation::step(double seconds) {
    double const elapsed = std::max(seconds - start, 0.0);
    double const m = std::min(elapsed, duration_);
    if (!(m < duration_)) {
        prop->set(owner, target);
        return false;
    }
    double f = m / duration_;
    if (interpolation == 1) f = f * f * (3 - 2 * f);
    prop->set(owner, interpolate(start_value, target, f));
    return true;
}

keyframed_property_animation::keyframed_property_animation(bool loop, std::vector<value> keyframes,
                                                           control* target_control, property const* animated,
                                                           double start_time, double frame_time)
    : start(start_time),
      frame_time(frame_time),
      loop(loop),
      keyframes(std::move(keyframes)),
      owner(target_control),
      prop(animated) {}

uint16_t keyframed_property_animation::kind() const { return prop->name_id(); }

bool keyframed_property_animation::step(double seconds) {
    if (keyframes.empty()) return false;
    double const elapsed = seconds - start;
    if (elapsed < 0) return true;
    // In doubles throughout: a long uptime or a tiny frame time must not
    // overflow an integer index.
    double const frame = std::floor(elapsed / frame_time);
    double const n = static_cast<double>(keyframes.size());
    if (frame < n || loop) {
        double const index = std::fmod(frame, n);
        prop->set(owner, keyframes[std::isfinite(index) ? static_cast<std::size_t>(index) : 0]);
        return true;
    }
    prop->set(owner, keyframes.back());
    return false;
}

bool keyframed_property_animation::same_as(keyframed_property_animation const& other) const {
    return frame_time == other.frame_time && loop == other.loop && keyframes == other.keyframes &&
           owner == other.owner && prop == other.prop;
}
