#pragma once
// The GL glyph cache of one font entry at one vertical scale of 1 or more:
// glyphs rasterised once per subpixel order and key, gamma-corrected, and
// packed into atlas pages.

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "render/opengl/gl_glyph_atlas.h"
#include "render/opengl/gl_glyph_batch_set.h"

class fx_font;
class gl_render_data;
struct gamma_tables;

struct gl_glyph_record {
    unsigned texture = 0;  // 0: nothing to draw
    uint32_t atlas_x = 0;
    uint32_t atlas_y = 0;
    uint16_t width = 0;
    uint16_t height = 0;
    int16_t left = 0;
    int16_t bottom = 0;
    bool colour = false;
};

class gl_glyph_cache {
public:
    gl_glyph_cache(fx_font* font, float scale, bool texture_storage);

    // The polarity of the first rasterisation stays for the key and order.
    gl_glyph_record const& glyph(uint32_t key, int subpixel_order, bool dark);

    fx_font* font() const { return platform_font; }
    float scale() const { return cache_scale; }
    gl_glyph_atlas& atlas() { return pages; }

private:
    gl_glyph_record rasterise(uint32_t key, int subpixel_order, bool dark);

    fx_font* platform_font;
    gamma_tables const& gamma;
    float cache_scale;
    std::vector<std::unordered_map<uint32_t, gl_glyph_record>> by_order;
    gl_glyph_atlas pages;
};

// 2 to the power ceil(log2(16 trunc(ascent + descent))) of the font's metrics.
uint32_t glyph_atlas_side(fx_font* font);

// mode: 0 plain, 1 faded, 2 clipped.
std::unique_ptr<gl_glyph_cache_batch> make_glyph_cache_batch(gl_glyph_cache& cache, gl_render_data& data, int mode);
