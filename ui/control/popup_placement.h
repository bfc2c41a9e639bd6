#pragma once
// Where a popup goes beside an anchor rectangle so that as much of it as
// possible shows inside a container: each placement puts the popup's
// top-left corner at a corner of the anchor (the numbers, from below the
// anchor's left going round, are the ones the popups remember), a popup
// pushed inside the container is cut where it would cover the anchor, and
// the candidate showing the largest area wins, the first of equals.

#include <span>

#include "render/geometry.h"

enum popup_placement : int {
    popup_below_left = 0,
    popup_below_right = 1,
    popup_beside_right = 2,
    popup_above_right = 3,
    popup_above_left = 4,
    popup_above_before = 5,
    popup_beside_before = 6,
    popup_below_before = 7,
};

struct placed_popup {
    int placement = 0;
    rect frame;  // what of the popup shows; may be smaller than asked
};

// The popup's rectangle at that placement, at its full size.
rect popup_rect_at(int placement, rect const& anchor, vec2 size);

// Candidates are tried in order; none showing anything gives the first
// with an empty frame.
placed_popup choose_popup_placement(std::span<int const> candidates, rect const& anchor, rect const& container,
                                    vec2 size);
