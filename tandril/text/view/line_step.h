#pragma once
// The vertical step every line move uses: from a point, `lines` visual
// lines up (negative) or down, aiming at a horizontal layout position.

#include <cstdint>

class TextBufferView;

// xpos -1 aims at the point's own layout x. With clamp, a step past the
// first or last line lands on the start or end of the text; without it the
// point stays.
int64_t line_step(TextBufferView const& view, int64_t point, int64_t lines, bool clamp, double xpos);
