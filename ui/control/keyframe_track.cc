#include "ui/control/keyframe_track.h"

#include <algorithm>

namespace {

auto after(std::vector<keyframe_track::keyframe> const& frames, double time) {
    return std::upper_bound(frames.begin(), frames.end(), time,
                            [](double t, keyframe_track::keyframe const& k) { return t < k.time; });
}

}  // namespace

void keyframe_track::add(double time, double value) { frames.insert(after(frames, time), {time, value}); }

keyframe_track::sample keyframe_track::at(double seconds) const {
    if (frames.empty()) return {false, false, 0};
    if (seconds < frames.front().time) return {true, false, 0};
    if (seconds >= frames.back().time) return {false, true, frames.back().value};
    auto const next = after(frames, seconds);
    keyframe const& a = *(next - 1);
    keyframe const& b = *next;
    double t = b.time > a.time ? (seconds - a.time) / (b.time - a.time) : 1;
    if (interpolation == smoothstep) t = t * t * (3 - 2 * t);
    return {true, true, a.value == b.value ? a.value : a.value + (b.value - a.value) * t};
}
