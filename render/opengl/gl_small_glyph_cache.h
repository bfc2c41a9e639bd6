#pragma once
// Glyphs of text drawn smaller than its size (vertical scale below 1): each
// glyph rasterised once at full size, averaged down to a strip of 2 to 6
// grey rows in linear light, and packed into atlas pages. One cache per
// font entry.

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "render/opengl/gl_glyph_atlas.h"
#include "render/opengl/gl_glyph_batch_set.h"

class fx_font;
class gl_render_data;

struct gl_small_glyph_record {
    unsigned texture = 0;  // 0: nothing lit, not drawn
    uint32_t atlas_x = 0;
    uint32_t atlas_y = 0;
    uint32_t width = 0;
};

class gl_small_glyph_cache {
public:
    gl_small_glyph_cache(fx_font* font, bool texture_storage);

    // rows: 2 to 6; y_offset: the glyph's vertical offset in its run.
    gl_small_glyph_record const& glyph(uint32_t key, int rows, float y_offset);

    int line_height() const { return line; }
    gl_glyph_atlas& atlas() { return pages; }

private:
    gl_small_glyph_record rasterise(uint32_t key, int rows, float y_offset);

    fx_font* platform_font;
    int line;  // ceil(ascent + descent + line gap)
    std::unordered_map<uint32_t, gl_small_glyph_record> by_rows[7];
    gl_glyph_atlas pages;
};

std::unique_ptr<gl_glyph_cache_batch> make_small_glyph_batch(gl_small_glyph_cache& cache, gl_render_data& data,
                                                             int rows, bool clipped, double scale);
