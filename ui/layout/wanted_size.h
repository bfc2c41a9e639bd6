#pragma once
// What containers read from a child's size answer. A child answering NaN,
// an infinite or a negative length is taken as wanting nothing on that
// axis, so frames stay finite whatever the children say.

#include <algorithm>
#include <cmath>

#include "ui/control/control.h"

inline double usable_length(double v) { return std::isfinite(v) && v > 0 ? v : 0; }

inline vec2 usable_size(vec2 v) { return {usable_length(v.x), usable_length(v.y)}; }

// The larger of the minimum and the preferred size, per axis.
inline vec2 wanted_size(size_constraints_answer const& answer) {
    vec2 const m = usable_size(answer.minimum);
    vec2 const p = usable_size(answer.preferred);
    return {std::max(m.x, p.x), std::max(m.y, p.y)};
}
