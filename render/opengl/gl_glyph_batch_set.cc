/*
 * Picks the glyph cache that suits the context's vertical scale and opens a batch on it. The set
 * keeps its batches by font and mode; as a batch draws its remaining glyphs when destroyed,
 * emptying the set is what draws them.
 */
#include "render/opengl/gl_glyph_batch_set.h"

#include <algorithm>
#include <cmath>

#include "render/font_entry.h"
#include "render/opengl/gl_glyph_cache.h"
#include "render/opengl/gl_render_context.h"
#include "render/opengl/gl_render_data.h"
#include "render/opengl/gl_small_glyph_cache.h"

std::unique_ptr<gl_glyph_cache_batch> make_glyph_batch(gl_render_context& context, font_entry* font, int mode) {
    double const sy = context.scale_factors().y;
    gl_render_data& data = context.render_data();
    gl_render_data_loader& loader = data.loader();
    if (sy >= 1) {
        // The key holds the scale in hundredths, cut off: 1.259 becomes 125.
        auto& cache = loader.glyph_caches[{font, unsigned(sy * 100)}];
        if (!cache) cache = std::make_unique<gl_glyph_cache>(font->platform_font(), float(sy), loader.texture_storage);
        return make_glyph_cache_batch(*cache, data, mode);
    }
    auto& cache = loader.small_glyph_caches[font];
    if (!cache) cache = std::make_unique<gl_small_glyph_cache>(font->platform_font(), loader.texture_storage);
    // A line height of 16 at scale 0.25 gives 4 rows.
    int const rows = std::clamp(int(std::floor(sy * font->line_height())), 2, 6);
    return make_small_glyph_batch(*cache, data, rows, mode == 2, sy);
}

// A vector does not promise the order in which it destroys its elements, hence the loop.
gl_glyph_batch_set::~gl_glyph_batch_set() {
    while (!entries.empty()) entries.pop_back();
}

gl_glyph_cache_batch& gl_glyph_batch_set::batch_for(font_entry* font, int mode) {
    for (entry& e : entries)
        if (e.font == font && e.mode == mode) return *e.batch;
    // Batches sit behind unique_ptr, so references handed out earlier survive growth of the
    // vector.
    entries.push_back({font, mode, make_glyph_batch(context, font, mode)});
    return *entries.back().batch;
}
