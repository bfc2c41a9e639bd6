#pragma once
// small_glyph_cache: greyscale strips of glyphs 2 to 6 pixels high for text
// drawn at vertical scales below 1 (overview maps). Strips start at the
// ink's left edge and are kept for good.

#include <cstdint>
#include <unordered_map>

#include "core/memory_arena.h"
#include "render/fx_font.h"
#include "render/glyph_run.h"
#include "render/render_context.h"

struct glyph_strip {
    uint8_t const* bytes = nullptr;  // height rows of width coverage bytes
    int width = 0;
};

class small_glyph_cache {
public:
    explicit small_glyph_cache(fx_font* font);
    small_glyph_cache(small_glyph_cache const&) = delete;
    small_glyph_cache& operator=(small_glyph_cache const&) = delete;

    // Strip heights outside 2 to 6 draw nothing; clip_br is exclusive.
    void draw(glyph_run const& run, uint32_t colour, int_point clip_tl, int_point clip_br, int height,
              pixel_buffer& target, double x, double y, double scale);
    glyph_strip const& strip(uint32_t key, int height, float glyph_y);

    static constexpr int widest_strip = 64;

private:
    glyph_strip make_strip(uint32_t key, int height, float glyph_y);

    fx_font* font;
    std::unordered_map<uint32_t, glyph_strip> by_height[7];
    memory_arena bytes;
};

// The exponent-1.8 tables of strips.
gamma_tables const& strip_gamma_tables();
