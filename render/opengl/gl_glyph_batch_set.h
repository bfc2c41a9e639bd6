#pragma once
// Glyph drawing through GL: a batch collects the glyphs of runs drawn with
// one font entry and mode (0 plain, 1 faded, 2 clipped) as instances
// grouped by atlas texture, and draws them when it is destroyed (or a group
// reaches 8192). While a glyph batch is open on the context, its set keeps
// one batch per font entry and mode.

#include <cstdint>
#include <memory>
#include <vector>

#include "render/geometry.h"

class font_entry;
class gl_render_context;
struct glyph_run;

inline constexpr unsigned gl_glyph_batch_limit = 8192;

class gl_glyph_cache_batch {
public:
    virtual ~gl_glyph_cache_batch() = default;
    // colour: red, green, blue, alpha in 0..1, not premultiplied; pen in view
    // space; z and w the fade or clip edges (view x) of modes 1 and 2.
    virtual void add(glyph_run const* run, bool skip_colour_glyphs, int subpixel_order, float const colour[4],
                     vec2 pen, float z, float w) = 0;
};

// The batch of the font's cache for the context's vertical scale: the
// scale's glyph cache at 1 or more, the small-glyph cache below.
std::unique_ptr<gl_glyph_cache_batch> make_glyph_batch(gl_render_context& context, font_entry* font, int mode);

class gl_glyph_batch_set {
public:
    explicit gl_glyph_batch_set(gl_render_context& context) : context(context) {}
    // Draws the batches, the last made first.
    ~gl_glyph_batch_set();
    gl_glyph_batch_set(gl_glyph_batch_set const&) = delete;
    gl_glyph_batch_set& operator=(gl_glyph_batch_set const&) = delete;

    // The batch chosen at the first call for this font and mode.
    gl_glyph_cache_batch& batch_for(font_entry* font, int mode);

    int nesting = 1;

private:
    struct entry {
        font_entry* font;
        int mode;
        std::unique_ptr<gl_glyph_cache_batch> batch;
    };

    gl_render_context& context;
    std::vector<entry> entries;
};
