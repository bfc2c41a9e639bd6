/*
 * Turns glyphs into atlas entries and draws runs from them. For each glyph of a run the batch asks
 * the cache for a record; the first request rasterises the glyph, trims it to its ink and uploads
 * it, and later ones reuse the record. The batch gathers twelve floats per glyph, grouped by
 * texture and by whether the glyph is coloured, and passes each group to draw_glyph_instances. It
 * refers to the cache and the render data, so both must outlive it.
 */
#include "render/opengl/gl_glyph_cache.h"

#include <algorithm>
#include <cmath>

#include "core/log.h"
#include "render/color.h"
#include "render/color_models.h"
#include "render/font_options.h"
#include "render/fx_font.h"
#include "render/glyph_glow.h"
#include "render/glyph_run.h"
#include "render/opengl/gl_glyph_instances.h"
#include "render/opengl/gl_headers.inc"
#include "render/opengl/gl_programs.h"
#include "render/opengl/gl_render_data.h"
#include "render/opengl/gl_tables.inc"

// Ascent 12.5 and descent 3.2 sum to 15.7, cut to 15; times 16 is 240, so the side is 256. A sum
// below 1 would give log2 a zero, which the test for wanted <= 1 prevents by returning 1.
uint32_t glyph_atlas_side(fx_font* font) {
    font_metrics const m = font->metrics();
    double const wanted = 16 * std::trunc(m.ascent + m.descent);
    return wanted <= 1 ? 1u : uint32_t(1) << unsigned(std::ceil(std::log2(wanted)));
}

gl_glyph_cache::gl_glyph_cache(fx_font* font, float scale, bool texture_storage)
    : platform_font(font), gamma(font->gamma()), cache_scale(scale), pages(glyph_atlas_side(font), texture_storage) {}

// Negative orders use slot 0, which keeps the index valid. Records with nothing to draw are stored
// too, so a blank glyph is rasterised only once per order.
gl_glyph_record const& gl_glyph_cache::glyph(uint32_t key, int subpixel_order, bool dark) {
    size_t const order = size_t(std::max(0, subpixel_order));
    if (by_order.size() <= order) by_order.resize(order + 1);
    auto& records = by_order[order];
    auto found = records.find(key);
    if (found == records.end()) found = records.emplace(key, rasterise(key, subpixel_order, dark)).first;
    return found->second;
}

gl_glyph_record gl_glyph_cache::rasterise(uint32_t key, int subpixel_order, bool dark) {
    gl_glyph_record record;
    record.colour = platform_font->is_color_glyph(key);
    uint32_t const flags = platform_font->flags();
    float const ascent = platform_font->metrics().ascent;
    vec2 origin, size;
    platform_font->glyph_bounds(key, &origin, &size, cache_scale);
    // The glow needs room around the glyph: at scale 1.5 and ascent 10, g is 15, so the origin
    // moves by 30 and each dimension grows by 60, leaving 30 on every side.
    if (flags & font_style::glow) {
        double const g = std::ceil(cache_scale * ascent);
        origin.x += 2 * g;
        origin.y += 2 * g;
        size.x += 4 * g;
        size.y += 4 * g;
    }
    // The record's 16-bit sizes cannot hold more, and no atlas page could.
    if (!(size.x >= 0 && size.y >= 0 && size.x < 0x7fff && size.y < 0x7fff)) return record;
    int const width = int(std::ceil(size.x)) + 1;
    int const height = int(std::ceil(size.y));
    if (height <= 0) return record;
    // Dark text is rendered black on white and other plain text white on black; colour glyphs
    // start from a transparent bitmap and keep their own colours.
    bool const dark_coverage = dark && !record.colour;
    uint32_t const background = record.colour ? 0 : dark_coverage ? 0xFFFFFFFFu : 0xFF000000u;
    std::vector<uint32_t> bitmap(size_t(width) * size_t(height), background);
    pixel_buffer buffer{bitmap.data(), width, height, width};
    platform_font->render_glyph(key, buffer, dark_coverage ? 0xFF000000u : 0xFFFFFFFFu, subpixel_order, origin.x,
                                origin.y, cache_scale);
    if (flags & font_style::glow) apply_glow(buffer, record.colour, cache_scale * ascent);
    int x0 = width, y0 = height, x1 = -1, y1 = -1;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint32_t& p = bitmap[size_t(y) * width + x];
            // The ink test must come before the gamma step, which overwrites p in place and would
            // make it differ from the background value.
            if (p != background) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
            if (!record.colour) {
                uint32_t linear = (p & 0xFF000000u) | uint32_t(gamma.to_linear[p >> 16 & 0xFF]) << 16 |
                                  uint32_t(gamma.to_linear[p >> 8 & 0xFF]) << 8 | gamma.to_linear[p & 0xFF];
                // Inverts the three colour channels, so black ink on white ends up as high
                // coverage, the same form as white ink on black.
                if (dark_coverage) linear ^= 0xFFFFFFu;
                p = linear;
            }
        }
    }
    // x1 is still -1 when no pixel differed from the background, as for a space; the record keeps
    // texture 0 and the batch skips it.
    if (x1 < x0) return record;
    uint32_t const w = uint32_t(x1 - x0 + 1), h = uint32_t(y1 - y0 + 1);
    std::vector<uint32_t> tight(size_t(w) * h);
    // Copies the ink box upside down, since the atlas takes the bottom row first: bitmap row y0
    // lands in the last row of tight.
    for (uint32_t row = 0; row < h; ++row)
        std::copy_n(bitmap.data() + size_t(y0 + int(row)) * width + x0, w, tight.data() + size_t(h - 1 - row) * w);
    gl_atlas_place const place = pages.add(tight.data(), w, h);
    if (place.texture == 0) {
        // Static, so the message appears once per process, not once per cache.
        static bool logged = false;
        if (!logged) CORVANE_LOG_HERE << "OpenGL: a glyph of " << w << " x " << h << " pixels fits no atlas page";
        logged = true;
        return record;
    }
    record.texture = place.texture;
    record.atlas_x = place.x;
    record.atlas_y = place.y;
    record.width = uint16_t(w);
    record.height = uint16_t(h);
    // Offsets from the pen to the ink box, with y now pointing up. Origin (2.7, 12.4), x0 = 1 and
    // y1 = 14 give left = 1 - 2 = -1 and bottom = 12 - 14 - 1 = -3: the ink reaches three rows
    // below the baseline.
    record.left = int16_t(x0 - int(std::trunc(origin.x)));
    record.bottom = int16_t(int(std::trunc(origin.y)) - y1 - 1);
    return record;
}

namespace {

struct glyph_entry {
    unsigned texture;
    bool colour;
    std::vector<float> instances;  // 12 floats each
};

class batch : public gl_glyph_cache_batch {
public:
    batch(gl_glyph_cache& cache, gl_render_data& data, int mode)
        : cache(cache), data(data), mode(mode), dual_source(data.loader().dual_source_blending) {}
    // Destruction draws, so the GL context must still be current here.
    ~batch() override {
        for (glyph_entry& e : entries) flush(e);
    }

    void add(glyph_run const* run, bool skip_colour_glyphs, int subpixel_order, float const colour[4], vec2 pen,
             float z, float w) override {
        // Dark means an HSL lightness below 0.75, and only for fonts that hint for it: (0.9, 0.6,
        // 0.2) has (0.9 + 0.2) / 2 = 0.55 and counts as dark.
        bool const dark = cache.font()->dark_text_hint() &&
                          (std::max({colour[0], colour[1], colour[2]}) + std::min({colour[0], colour[1], colour[2]})) /
                                  2 <
                              0.75f;
        positioned_glyph const* glyphs = run->glyphs();
        for (uint32_t i = 0; i < run->count; ++i) {
            gl_glyph_record const& rec = cache.glyph(glyphs[i].key, subpixel_order, dark);
            if ((rec.colour && skip_colour_glyphs) || rec.texture == 0) continue;
            double const gx = pen.x + glyphs[i].x * cache.scale();
            double const gy = pen.y - glyphs[i].y * cache.scale();
            glyph_entry& e = entry_for(rec.texture, rec.colour);
            // Positions snap to whole pixels: gx 20.6 with left -1 gives 19, and gy 50.3 with
            // bottom -3 gives 47.
            e.instances.insert(e.instances.end(),
                               {colour[0], colour[1], colour[2], colour[3], float(std::floor(gx + rec.left)),
                                float(std::round(gy + rec.bottom)), float(rec.width), float(rec.height),
                                float(rec.atlas_x), float(rec.atlas_y), z, w});
            if (e.instances.size() / 12 >= gl_glyph_batch_limit) flush(e);
        }
    }

private:
    // The reference holds only until the next call, which may grow the vector and move its
    // entries.
    glyph_entry& entry_for(unsigned texture, bool colour) {
        for (glyph_entry& e : entries)
            if (e.texture == texture && e.colour == colour) return e;
        entries.push_back({texture, colour, {}});
        return entries.back();
    }

    void flush(glyph_entry& e) {
        if (e.instances.empty()) return;
        // Relies on the glyph programs being numbered in pairs per mode, plain then colour: a
        // colour glyph in mode 1 uses gl_glyph + 3.
        gl_program& program = data.program(gl_glyph + 2 * unsigned(mode) + (e.colour ? 1 : 0));
        draw_glyph_instances(data, program, cache.atlas().side(), e.texture, e.instances, !e.colour && dual_source);
    }

    gl_glyph_cache& cache;
    gl_render_data& data;
    int mode;
    bool dual_source;
    std::vector<glyph_entry> entries;
};

}  // namespace

std::unique_ptr<gl_glyph_cache_batch> make_glyph_cache_batch(gl_glyph_cache& cache, gl_render_data& data, int mode) {
    return std::make_unique<batch>(cache, data, mode);
}
