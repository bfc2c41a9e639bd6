/*
 * Shrinks glyphs to strips a few pixels high and draws them as textured instances. A batch asks
 * the cache for each glyph of a run; on a miss the glyph is rendered white on black, averaged down
 * to the wanted rows and packed into an atlas page, and the record of its place is kept for later
 * batches. The batch gathers instances per atlas texture and draws them when a list is full or
 * when it is destroyed, so the cache and the render data must outlive it.
 */
#include "render/opengl/gl_small_glyph_cache.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "render/fx_font.h"
#include "render/glyph_run.h"
#include "render/opengl/gl_glyph_instances.h"
#include "render/opengl/gl_headers.inc"
#include "render/opengl/gl_programs.h"
#include "render/opengl/gl_render_data.h"
#include "render/opengl/gl_tables.inc"

namespace {

int line_height_of(fx_font* font) {
    font_metrics const m = font->metrics();
    return int(std::ceil(m.ascent + m.descent + m.line_gap));
}

gamma_tables const& strip_gamma() {
    static gamma_tables const tables = make_gamma_tables(1.8);
    return tables;
}

}  // namespace

// The line is kept at 1 or more because rasterise divides by it. pages is built from line, so line
// must stay declared before it in the class.
gl_small_glyph_cache::gl_small_glyph_cache(fx_font* font, bool texture_storage)
    : platform_font(font), line(std::max(1, line_height_of(font))), pages(uint32_t(8 * line), texture_storage) {}

// The record of a blank glyph is stored as well, so it is not rendered again. The returned
// reference stays valid while more glyphs are added, since unordered_map does not move its
// elements.
gl_small_glyph_record const& gl_small_glyph_cache::glyph(uint32_t key, int rows, float y_offset) {
    auto& records = by_rows[std::clamp(rows, 0, 6)];
    auto found = records.find(key);
    if (found == records.end()) found = records.emplace(key, rasterise(key, rows, y_offset)).first;
    return found->second;
}

gl_small_glyph_record gl_small_glyph_cache::rasterise(uint32_t key, int rows, float y_offset) {
    gl_small_glyph_record record;
    int const side = line < 21 ? 32 : 64;
    std::vector<uint32_t> bitmap(size_t(side) * side, 0xFF000000u);
    pixel_buffer buffer{bitmap.data(), side, side, side};
    platform_font->render_glyph(key, buffer, 0xFFFFFFFFu, 0, side / 2, y_offset, 1);
    int c0 = side, c1 = 0;  // lit columns c0 up to c1 (exclusive)
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            if (bitmap[size_t(y) * side + x] != 0xFF000000u) {
                c0 = std::min(c0, x);
                c1 = std::max(c1, x + 1);
            }
        }
    }
    if (c1 <= c0) return record;
    double const o = double(rows) / line;
    // Fonts smaller than the strip widen it past the bitmap: cut to its side.
    int const width = std::min(side, int(std::ceil(o * (c1 - c0))));
    struct cell {
        uint32_t sum = 0;
        uint32_t count = 0;
    };
    std::vector<cell> grid(size_t(rows) * side);
    gamma_tables const& gamma = strip_gamma();
    for (int i = 0; i < std::min(side, line); ++i) {
        for (int j = c0; j < c1; ++j) {
            uint32_t const p = bitmap[size_t(i) * side + j];
            uint32_t const v = gamma.to_linear[((p >> 16 & 0xFF) + (p >> 8 & 0xFF) + (p & 0xFF)) / 3];
            for (int k = 0; k < 8; ++k) {
                int const r = int(o * (i + (k + 0.5) / 8));
                for (int l = 0; l < 8; ++l) {
                    int const c = int(o * (j - c0 + (l + 0.5) / 8));
                    if (r >= rows || c >= side) continue;
                    cell& target = grid[size_t(r) * side + c];
                    target.sum += v;
                    target.count += 1;
                }
            }
        }
    }
    std::vector<uint32_t> strip(size_t(rows) * width);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < width; ++c) {
            cell const& g = grid[size_t(r) * side + c];
            uint32_t const grey = g.count ? gamma.from_linear[g.sum / g.count] : 0;
            // Rows are stored in reverse, so grid row 0 ends up last in the strip.
            strip[size_t(rows - 1 - r) * width + c] = grey * 0x010101u;
        }
    }
    gl_atlas_place const place = pages.add(strip.data(), uint32_t(width), uint32_t(rows));
    record = {place.texture, place.x, place.y, uint32_t(width)};
    return record;
}

namespace {

struct strip_entry {
    unsigned texture;
    std::vector<float> instances;  // 12 floats each
};

class batch : public gl_glyph_cache_batch {
public:
    batch(gl_small_glyph_cache& cache, gl_render_data& data, int rows, bool clipped, double scale)
        : cache(cache),
          data(data),
          batch_scale(scale),
          rows(rows),
          clipped(clipped),
          dual_source(data.loader().dual_source_blending) {}
    ~batch() override {
        for (strip_entry& e : entries) flush(e);
    }

    void add(glyph_run const* run, bool, int, float const colour[4], vec2 pen, float z, float w) override {
        positioned_glyph const* glyphs = run->glyphs();
        for (uint32_t i = 0; i < run->count; ++i) {
            gl_small_glyph_record const& rec = cache.glyph(glyphs[i].key, rows, glyphs[i].y);
            if (rec.texture == 0) continue;
            // The reference holds until the next entry_for call, which may grow the vector.
            strip_entry& e = entry_for(rec.texture);
            e.instances.insert(e.instances.end(),
                               {colour[0], colour[1], colour[2], colour[3], float(pen.x + glyphs[i].x * batch_scale),
                                float(pen.y - rows), float(rec.width), float(rows), float(rec.atlas_x),
                                float(rec.atlas_y), z, w});
            if (e.instances.size() / 12 >= gl_glyph_batch_limit) flush(e);
        }
    }

private:
    strip_entry& entry_for(unsigned texture) {
        for (strip_entry& e : entries)
            if (e.texture == texture) return e;
        entries.push_back({texture, {}});
        return entries.back();
    }

    void flush(strip_entry& e) {
        if (e.instances.empty()) return;
        gl_program& program = data.program(clipped ? gl_glyph_clipped_subpixel : gl_glyph_subpixel);
        draw_glyph_instances(data, program, cache.atlas().side(), e.texture, e.instances, dual_source);
    }

    gl_small_glyph_cache& cache;
    gl_render_data& data;
    double batch_scale;
    int rows;
    bool clipped;
    bool dual_source;
    std::vector<strip_entry> entries;
};

}  // namespace

std::unique_ptr<gl_glyph_cache_batch> make_small_glyph_batch(gl_small_glyph_cache& cache, gl_render_data& data,
                                                             int rows, bool clipped, double scale) {
    return std::make_unique<batch>(cache, data, rows, clipped, scale);
}
