#pragma once
// What is left to paint after a window's pixels move: a sideways or
// vertical scroll copies the pixels already shown instead of painting them
// again, so the parts that were waiting for a paint move with them, and
// the strip the move uncovers waits too. Content coordinates, whole pixels.

#include <vector>

#include "render/geometry.h"

// `update` is what waits for a paint before the pixels of `area` move by
// `by`; the answer (rectangles that may overlap) is what waits after.
std::vector<rect> update_after_move(std::vector<rect> const& update, rect area, vec2 by);

// The part of `area` whose pixels land inside it when moved by `by`: what
// a copy reads (the copy writes it moved by `by`). Empty when the move
// leaves nothing inside.
rect move_source(rect area, vec2 by);
