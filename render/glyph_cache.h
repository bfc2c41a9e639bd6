#pragma once
// glyph_cache: the rasterised glyphs of one font at one device scale (1 or
// more), each cut to its ink box and kept for good, blended onto pixel
// buffers with per-channel coverage through the font's gamma tables.

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "core/memory_arena.h"
#include "render/fx_font.h"
#include "render/geometry.h"
#include "render/glyph_run.h"
#include "render/render_context.h"

// left and top place the bitmap relative to the glyph's pen position at the
// top of the line box, in device pixels.
struct glyph_bitmap {
    uint32_t* pixels = nullptr;  // width * height words, tightly packed
    uint16_t width = 0;
    uint16_t height = 0;
    int16_t left = 0;
    int16_t top = 0;
    bool colour = false;  // premultiplied colour pixels rather than coverage
};

class glyph_cache {
public:
    glyph_cache(fx_font* font, float scale);
    glyph_cache(glyph_cache const&) = delete;
    glyph_cache& operator=(glyph_cache const&) = delete;

    // dark: rasterised black on white and inverted.
    glyph_bitmap const& get_glyph(uint32_t key, int subpixel_order, bool dark);
    // The run's origin at device position (x, y); clip_br is exclusive.
    void draw(glyph_run const& run, uint32_t colour, int_point clip_tl, int_point clip_br, pixel_buffer& target,
              int subpixel_order, bool skip_colour_glyphs, double x, double y);
    // The bitmap box of a run of exactly one glyph, else the zero rectangle.
    rect run_bounds(glyph_run const& run);

    float scale() const { return device_scale; }

private:
    // The glyphs of one subpixel order; those of the first font with ids
    // below 256 (most of a line of code) are also found without hashing.
    struct order_table {
        std::unordered_map<uint32_t, glyph_bitmap> glyphs;
        glyph_bitmap const* first_glyphs[256] = {};
    };

    glyph_bitmap rasterise(uint32_t key, int subpixel_order, bool dark);

    fx_font* font;
    gamma_tables const& gamma;
    bool linear_gamma;  // both tables the identity
    float device_scale;
    std::vector<std::unique_ptr<order_table>> by_order;
    memory_arena pixels{4096};
};

// One glyph's coverage pixel over a destination pixel: each channel moves
// towards the linear text channel by its coverage (scaled by the text's
// alpha below 255). A coverage of 0xff000000 leaves the destination as it is;
// the destination's alpha always stays.
inline uint32_t blend_coverage(uint32_t coverage, uint32_t destination, uint32_t const linear_text[3],
                               uint32_t alpha, gamma_tables const& gamma) {
    if (coverage == 0xff000000u) return destination;
    auto channel = [&](uint32_t cov, uint32_t d_byte, int t) -> uint32_t {
        if (alpha < 255) cov = (alpha * 257 * cov + 257) >> 16;
        int const d = gamma.to_linear[d_byte];
        // Stays within d and t, so within the table.
        return gamma.from_linear[d + ((static_cast<int>(cov) * (t - d) * 257 + 257) >> 16)];
    };
    // Red pairs with bits 16 to 23 of the pixel words, blue with 0 to 7.
    return (destination & 0xff000000u) |
           channel(coverage >> 16 & 0xff, destination >> 16 & 0xff, static_cast<int>(linear_text[0])) << 16 |
           channel(coverage >> 8 & 0xff, destination >> 8 & 0xff, static_cast<int>(linear_text[1])) << 8 |
           channel(coverage & 0xff, destination & 0xff, static_cast<int>(linear_text[2]));
}

// blend_coverage of an opaque text colour (an ARGB word) through identity
// gamma tables, the case of every Pango font: one pixel, and a row of
// pixels (several at once where the processor allows).
uint32_t blend_linear_coverage(uint32_t coverage, uint32_t destination, uint32_t text_word);
void blend_linear_coverage_row(uint32_t const* coverage, uint32_t* destination, int count, uint32_t text_word);
