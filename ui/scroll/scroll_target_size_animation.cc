/*
 * Plays size keyframes into a scroll area, overriding its content size until the last keyframe has
 * passed. A non-null area means the override is still to be ended, by step() or by the destructor.
 */
#include "ui/scroll/scroll_target_size_animation.h"

#include <algorithm>

#include "ui/scroll/scroll_area_control.h"
#include "ui/theme/interned_names.h"

scroll_target_size_animation::~scroll_target_size_animation() {
    if (area) area->end_content_size_override();
}

uint16_t scroll_target_size_animation::kind() const { return name_scroll_target_size; }

void scroll_target_size_animation::add_keyframe(content_size_keyframe k) {
    // Keeps times sorted and unique, which step() needs for its search and for a nonzero divisor;
    // an equal time replaces the old entry.
    auto const at = std::lower_bound(keyframes.begin(), keyframes.end(), k.time,
                                     [](content_size_keyframe const& a, double t) { return a.time < t; });
    if (at != keyframes.end() && at->time == k.time) {
        *at = k;
    } else {
        keyframes.insert(at, k);
    }
}

bool scroll_target_size_animation::step(double seconds) {
    if (!area) return false;
    if (keyframes.empty() || seconds >= keyframes.back().time) {
        scroll_area_control* const ended = area;
        // Cleared before the call so that the destructor does not end the override again.
        area = nullptr;
        ended->end_content_size_override();
        return false;
    }
    auto const next = std::upper_bound(keyframes.begin(), keyframes.end(), seconds,
                                       [](double t, content_size_keyframe const& a) { return t < a.time; });
    // Before the first keyframe its size is held.
    if (next == keyframes.begin()) {
        area->set_content_size_override({next->width, next->height});
        return true;
    }
    content_size_keyframe const& a = *(next - 1);
    content_size_keyframe const& b = *next;
    double const u = (seconds - a.time) / (b.time - a.time);
    // Eases in and out: u of 0.25 gives 0.15625, so 100 to 200 stands at 115.625.
    double const e = u * u * (3 - 2 * u);
    area->set_content_size_override({a.width + (b.width - a.width) * e, a.height + (b.height - a.height) * e});
    return true;
}
