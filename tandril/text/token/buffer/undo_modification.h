#pragma once
// undo_modification: one primitive edit as an undo group records it. [a, b)
// is where the new text lies after the edit; `old` is what was there before.
// An insertion is {p, p + n, ""}, an erasure {p, p, erased}, a replacement
// {p, p + n, replaced}.

#include <cstdint>

#include "tandril/text/token/buffer/undo_text.h"
#include "tandril/text/token/selection/selection_region.h"

struct undo_modification {
    int64_t a = 0;
    int64_t b = 0;
    undo_text old;
};

// Carries an ordered region (a <= b) over one recorded edit whose old text
// had `old_length` characters: ends inside the replaced stretch go to its
// start, ends after it move by the change in length. An end at the old
// stretch's end counts as after it, a start there as inside.
inline SelectionRegion transform_region_over(SelectionRegion r, undo_modification const& m, int64_t old_length) {
    int64_t const old_end = m.a + old_length;
    int64_t const delta = (m.b - m.a) - old_length;
    if (r.a > old_end) r.a += delta;
    else if (r.a >= m.a) r.a = m.a;
    if (r.b >= old_end) r.b += delta;
    else if (r.b >= m.a) r.b = m.a;
    return r;
}
