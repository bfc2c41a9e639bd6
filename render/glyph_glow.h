#pragma once
// The glow of fonts with the "glow" flag: a glyph's pixels keep their shape
// on top of a Gaussian halo of themselves.

#include "render/render_context.h"

// Radii below 2 do nothing. The background is the buffer's first pixel;
// unless colour_glyph is set the halo is grey.
void apply_glow(pixel_buffer& buffer, bool colour_glyph, float radius);

// The normalised kernel of n taps (n odd), as apply_glow builds it.
void glow_kernel(int n, double* taps);
