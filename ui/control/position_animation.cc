#include "ui/control/position_animation.h"

#include <algorithm>

#include "ui/control/control.h"
#include "ui/theme/interned_names.h"

uint16_t position_animation::kind() const { return axis == x_axis ? name_position_x : name_position_y; }

void position_animation::add_keyframe(double time, double value) {
    auto const at =
        std::upper_bound(frames.begin(), frames.end(), time, [](double t, keyframe const& k) { return t < k.time; });
    frames.insert(at, {time, value});
}

bool position_animation::step(double seconds) {
    if (frames.empty()) return false;
    if (seconds < frames.front().time) return true;
    if (seconds >= frames.back().time) {
        apply(frames.back().value);
        return false;
    }
    auto const next =
        std::upper_bound(frames.begin(), frames.end(), seconds, [](double t, keyframe const& k) { return t < k.time; });
    keyframe const& a = *(next - 1);
    keyframe const& b = *next;
    double t = b.time > a.time ? (seconds - a.time) / (b.time - a.time) : 1;
    if (interpolation == smoothstep) t = t * t * (3 - 2 * t);
    apply(a.value == b.value ? a.value : a.value + (b.value - a.value) * t);
    return true;
}

void position_animation::apply(double value) {
    rect const f = owner->frame();
    if (axis == x_axis) {
        owner->set_frame({value, f.y0, value + (f.x1 - f.x0), f.y1});
    } else {
        owner->set_frame({f.x0, value, f.x1, value + (f.y1 - f.y0)});
    }
}
