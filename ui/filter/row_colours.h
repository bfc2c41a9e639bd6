#pragma once
// How every label of a filter row picks its colours: the selected ones
// while its row sits in a selected table row, optionally blended over the
// row's blend colour.

#include "render/color.h"

class control;

// Whether the row control (null: none) is the content of a selected table
// row.
bool row_is_selected(control const* row);

// The colour composited over the blend colour when blending is on and the
// blend colour is not 0; the blend colour's alpha is kept.
packed_color blend_row_colour(packed_color colour, bool blend, packed_color over);
