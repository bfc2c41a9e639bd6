#pragma once
// The vertical step every line move uses: from a point, `lines` visual
// lines up (negative) or down, aiming at a horizontal layout position.

#include <cstdint>

#include "render/geometry.h"

class TextBufferView;

// The point's layout position on the visual row nearest xpos: at a wrap, the
// end of one row or the start of the next. xpos -1 means the row it starts;
// xpos beyond the text (as "eol" leaves it) the row it ends.
vec2 layout_near(TextBufferView const& view, int64_t point, double xpos);

// xpos -1 aims at the point's own layout x. With clamp, a step past the
// first or last line lands on the start or end of the text; without it the
// point stays.
int64_t line_step(TextBufferView const& view, int64_t point, int64_t lines, bool clamp, double xpos);
