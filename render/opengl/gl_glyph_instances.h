#pragma once
// Drawing the glyph instances gathered for one atlas page, which both glyph
// caches' batches do the same way.

#include <cstdint>
#include <vector>

class gl_program;
class gl_render_data;

// Draws `instances` (12 floats each) with `program`: the page texture on
// unit 0, the instances on unit 1. With `per_channel_blend` the coverage of
// each channel blends on its own for the draw. Empties `instances`.
void draw_glyph_instances(gl_render_data& data, gl_program& program, uint32_t atlas_side, unsigned texture,
                          std::vector<float>& instances, bool per_channel_blend);
