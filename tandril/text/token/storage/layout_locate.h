#pragma once
// Locating: the point of a text position in a layout. A position names a
// place between two characters; where a wrap falls there it has two points,
// the end of the upper row and the start of the lower one.

#include <cstddef>
#include <cstdint>

#include "tandril/text/token/storage/layout_walk.h"

struct layout_point {
    double x = 0;
    // The top of the visual row plus the padding above the text.
    double y = 0;
};

struct located_position {
    // Just after the character before the position.
    layout_point after_previous;
    // Just before the character at the position, after any wrap it causes.
    layout_point before_next;
};

// The points of `position` within one block laid out from its entry state,
// y measured from the block's top. A position at or past the block's end
// gives the point after its last character twice; one inside folded text
// gives the fold marker's start as its second point.
located_position locate_in_block(layout_params const& params, layout_run const* runs, size_t count,
                                int64_t first_position, layout_state const& entry, int64_t position);
