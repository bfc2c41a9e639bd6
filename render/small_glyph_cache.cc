/*
 * Draws tiny text by averaging a full-size rendering of each glyph down to a few rows of coverage,
 * then blending those rows into the target at a fractional x. The draw call asks for a strip per
 * glyph; a miss renders and shrinks the glyph once, and the result stays in a map chosen by strip
 * height, with its bytes in the arena. Later calls with the same key and height skip the
 * rendering. Blank glyphs are cached too, as strips of width 0.
 */
#include "render/small_glyph_cache.h"

#include <algorithm>
#include <cmath>
#include <vector>

gamma_tables const& strip_gamma_tables() {
    static gamma_tables const tables = make_gamma_tables(1.8);
    return tables;
}

small_glyph_cache::small_glyph_cache(fx_font* font) : font(font) { bytes.set_block_size(4096, 4096); }

// The height indexes by_height directly, so it must lie in 0 to 6; draw checks its own range
// first. References into an unordered_map survive later insertions, so the result stays valid as
// more strips are made.
glyph_strip const& small_glyph_cache::strip(uint32_t key, int height, float glyph_y) {
    auto& map = by_height[height];
    auto const found = map.find(key);
    if (found != map.end()) return found->second;
    return map.emplace(key, make_strip(key, height, glyph_y)).first->second;
}

glyph_strip small_glyph_cache::make_strip(uint32_t key, int height, float glyph_y) {
    gamma_tables const& gamma = strip_gamma_tables();
    int const line = static_cast<int>(std::ceil(font->metrics().height));
    // The pen sits at n / 2 to leave room for ink left of the origin. The offset drops out again
    // because columns are counted from x0.
    int const n = line > 20 ? 64 : 32;
    std::vector<uint32_t> reference(static_cast<std::size_t>(n) * n, 0xff000000u);
    pixel_buffer buffer{reference.data(), n, n, n};
    font->render_glyph(key, buffer, 0xffffffffu, 0, n / 2, glyph_y, 1);

    int x0 = n, x1 = 0;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x)
            if (reference[static_cast<std::size_t>(y) * n + x] != 0xff000000u) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x + 1);
            }
    // Also keeps a zero line height out of the division below.
    if (x0 >= x1 || line <= 0) return {};
    // With a line height of 16 and a strip height of 4, v is 0.25, and 9 columns of ink give a
    // width of ceil(2.25) = 3.
    double const v = static_cast<double>(height) / line;
    // Strips wider than the accumulator (fonts under 3 px high) are cut.
    int const width = std::min(widest_strip, static_cast<int>(std::ceil(v * (x1 - x0))));
    struct cell {
        uint32_t sum = 0, count = 0;
    };
    std::vector<cell> cells(static_cast<std::size_t>(height) * widest_strip);
    // The centres of eight equal parts of a pixel, so each source pixel gives 64 samples that may
    // fall into different cells.
    static constexpr double grid[8] = {0.0625, 0.1875, 0.3125, 0.4375, 0.5625, 0.6875, 0.8125, 0.9375};
    for (int row = 0; row < std::min(n, line); ++row)
        for (int column = x0; column < x1; ++column) {
            uint32_t const p = reference[static_cast<std::size_t>(row) * n + column];
            uint32_t const grey = gamma.to_linear[((p >> 16 & 0xff) + (p >> 8 & 0xff) + (p & 0xff)) / 3];
            for (double a : grid)
                for (double b : grid) {
                    int const r = static_cast<int>(v * (row + a));
                    int const c = static_cast<int>(v * (column - x0 + b));
                    if (r >= height || c >= widest_strip) continue;
                    cell& target = cells[static_cast<std::size_t>(r) * widest_strip + c];
                    target.sum += grey;
                    ++target.count;
                }
        }
    auto* out = static_cast<uint8_t*>(bytes.alloc(static_cast<unsigned long>(height) * width));
    for (int r = 0; r < height; ++r)
        for (int c = 0; c < width; ++c) {
            cell const& from = cells[static_cast<std::size_t>(r) * widest_strip + c];
            // Dividing by the samples that arrived, not by a fixed number, keeps a partly covered
            // last column at full strength. A cell without samples becomes 0.
            out[r * width + c] = gamma.from_linear[from.count ? from.sum / from.count : 0];
        }
    return {out, width};
}

void small_glyph_cache::draw(glyph_run const& run, uint32_t colour, int_point clip_tl, int_point clip_br,
                             int height, pixel_buffer& target, double x, double y, double scale) {
    if (height < 2 || height > 6) return;
    int const left_limit = std::max(clip_tl.x, 0), right_limit = std::min(clip_br.x, target.width);
    // Written as a negation so that NaN is refused too; converting NaN or a huge value to int is
    // undefined.
    if (!(std::fabs(y) < 1e9)) return;
    int const top = static_cast<int>(y);
    int const r0 = std::max({top, clip_tl.y, 0}), r1 = std::min({top + height, clip_br.y, target.height});
    if (r0 >= r1) return;
    uint32_t const text[3] = {colour & 0xff, colour >> 8 & 0xff, colour >> 16 & 0xff};
    // Moves the destination towards the opaque text colour by share s of 255.
    auto blend = [&](uint32_t& pixel, uint32_t s) {
        if (s == 0) return;  // no share: the pixel stays as it is
        uint32_t result = 0xff000000u;
        for (int channel = 0; channel < 3; ++channel) {
            int const shift = 16 - 8 * channel;
            uint32_t const d = pixel >> shift & 0xff;
            result |= ((text[channel] * s + d * (255 - s)) >> 8) << shift;
        }
        pixel = result;
    };
    for (uint32_t i = 0; i < run.count; ++i) {
        positioned_glyph const& g = run.glyphs()[i];
        glyph_strip const& s = strip(g.key, height, g.y);
        if (s.width == 0) continue;
        double const e = x + g.x * scale;
        if (!(std::fabs(e) < 1e9)) continue;
        int const start = static_cast<int>(e);
        // At e = 10.25 the fraction gives 63, so keep is 192 and the rest goes to the next column.
        uint32_t const keep = 255 - static_cast<uint32_t>(255 * (e - std::floor(e)));
        for (int row = r0; row < r1; ++row) {
            uint8_t const* in = s.bytes + (row - top) * s.width;
            uint32_t* out = target.pixels + static_cast<long>(row) * target.stride;
            for (int c = 0; c < s.width; ++c) {
                uint32_t const m = in[c];
                if (m == 0) continue;
                // A full m of 255 with keep 192 splits into 192 and 63. The added 257 makes w
                // equal m when keep is 255, and w never exceeds m, so m - w cannot wrap.
                uint32_t const w = (keep * 257 * m + 257) >> 16;
                int const column = start + c;
                if (column >= left_limit && column < right_limit) blend(out[column], w);
                if (column + 1 >= left_limit && column + 1 < right_limit) blend(out[column + 1], m - w);
            }
        }
    }
}
