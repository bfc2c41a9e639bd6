#include "ui/control/frame_axis_animation.h"

bool frame_axis_animation::step(double seconds) {
    keyframe_track::sample const s = track.at(seconds);
    if (s.apply) apply(s.value);
    return s.running;
}
