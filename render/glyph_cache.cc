/*
 * Rasterises glyphs on first use, keeps them trimmed to their marked pixels and blends runs of
 * them into a pixel buffer. draw takes each glyph from get_glyph, which calls rasterise only when
 * the table for that subpixel order lacks the key. Ordinary glyphs are stored as coverage per
 * colour channel, already passed through the font's gamma table; colour glyphs are stored as
 * pixels. With identity gamma tables and opaque text, draw hands whole rows of ordinary glyphs to
 * the integer blend, otherwise it blends pixel by pixel.
 */
#include "render/glyph_cache.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "render/color.h"
#include "render/color_models.h"
#include "render/font_options.h"
#include "render/glyph_glow.h"
#include "render/pixel_blocks.h"

namespace {

constexpr uint32_t opaque_white = 0xffffffffu;
constexpr uint32_t opaque_black = 0xff000000u;

}  // namespace

// Each colour channel becomes d + ((cov (t - d) 257 + 257) >> 16), which reaches both ends
// exactly: coverage 255 with text 255 over 0 gives 16711682 >> 16 = 255, and coverage 0 leaves d.
// The text counts as opaque.
uint32_t blend_linear_coverage(uint32_t coverage, uint32_t destination, uint32_t text_word) {
#if defined(__SSE2__)
    // Channels in 32-bit lanes, blue lowest; the alpha lane gets no coverage
    // and so keeps the destination's alpha.
    __m128i const zero = _mm_setzero_si128();
    auto lanes = [&](uint32_t word) {
        return _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(word)), zero), zero);
    };
    __m128i const d = lanes(destination);
    __m128i const difference = _mm_sub_epi32(lanes(text_word), d);
    // cov * (t - d): the 16-bit halves multiply as signed numbers, and the
    // high half of each coverage lane is 0.
    __m128i const product = _mm_madd_epi16(lanes(coverage & 0x00ffffffu), difference);
    // SSE2 has no 32-bit low multiply, so the factor 257 is a shift by 8 plus the value itself.
    __m128i const scaled =
        _mm_add_epi32(_mm_add_epi32(_mm_slli_epi32(product, 8), product), _mm_set1_epi32(257));
    // The shift must be arithmetic, since the product is negative where the text is darker than
    // the destination.
    __m128i const moved = _mm_add_epi32(d, _mm_srai_epi32(scaled, 16));
    __m128i const packed = _mm_packs_epi32(moved, moved);
    return static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(packed, packed)));
#else
    static gamma_tables const identity = make_gamma_tables(1.0);
    uint32_t const text[3] = {text_word >> 16 & 0xff, text_word >> 8 & 0xff, text_word & 0xff};
    return blend_coverage(coverage | 0xff000000u, destination, text, 255, identity);
#endif
}

void blend_linear_coverage_row(uint32_t const* coverage, uint32_t* destination, int count, uint32_t text_word) {
    int i = 0;
#if defined(__SSE2__)
    // Two pixels in eight 16-bit lanes. With s = d (255 - cov) + t cov, which
    // fits 16 bits, d + ((cov (t - d) 257 + 257) >> 16) is
    // (257 (s + 1) + d) >> 16: the high half of 257 (s + 1), plus the carry
    // of adding d to its low half. No coverage in the alpha lanes keeps the
    // destination's alpha.
    __m128i const zero = _mm_setzero_si128();
    __m128i const text = _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(text_word & 0x00ffffffu)), zero);
    __m128i const no_alpha = _mm_set1_epi64x(0x0000ffffffffffffll);
    __m128i const full = _mm_set1_epi16(255), one = _mm_set1_epi16(1), k257 = _mm_set1_epi16(257);
    // An odd last pixel is left to the loop after this one, which gives the same values: coverage
    // 128, text 200 and destination 100 make s = 38300 and the result 150 here, and 100 + 50
    // there.
    for (; i + 2 <= count; i += 2) {
        __m128i const cov = _mm_and_si128(
            _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<__m128i const*>(coverage + i)), zero), no_alpha);
        __m128i const d = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<__m128i const*>(destination + i)), zero);
        __m128i const s = _mm_add_epi16(_mm_mullo_epi16(d, _mm_sub_epi16(full, cov)), _mm_mullo_epi16(text, cov));
        __m128i const a = _mm_add_epi16(s, one);
        __m128i const high = _mm_mulhi_epu16(a, k257), low = _mm_mullo_epi16(a, k257);
        // SSE2 has no unsigned 16-bit comparison, so the carry is found another way: the wrapping
        // and the saturating sum agree just when nothing overflowed.
        __m128i const no_carry = _mm_cmpeq_epi16(_mm_add_epi16(low, d), _mm_adds_epu16(low, d));
        __m128i const r = _mm_add_epi16(high, _mm_andnot_si128(no_carry, one));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(destination + i), _mm_packus_epi16(r, r));
    }
#endif
    for (; i < count; ++i) destination[i] = blend_linear_coverage(coverage[i], destination[i], text_word);
}

namespace {

// Both tables must map each value to itself, as the fast row blend uses neither.
bool is_identity(gamma_tables const& tables) {
    for (int i = 0; i < 256; ++i)
        if (tables.to_linear[i] != i || tables.from_linear[i] != i) return false;
    return true;
}

}  // namespace

// linear_gamma is worked out from the member gamma, which therefore has to be initialised first.
glyph_cache::glyph_cache(fx_font* font, float scale)
    : font(font), gamma(font->gamma()), linear_gamma(is_identity(gamma)), device_scale(scale) {}

glyph_bitmap glyph_cache::rasterise(uint32_t key, int subpixel_order, bool dark) {
    glyph_bitmap bitmap;
    bitmap.colour = font->is_color_glyph(key);
    uint32_t const flags = font->flags();
    float const ascent = font->metrics().ascent;
    vec2 origin, size;
    font->glyph_bounds(key, &origin, &size, device_scale);
    if (flags & font_style::glow) {
        // Glow needs a margin of twice the rounded-up ascent on each side. An ascent of 10 at
        // scale 1.5 gives room 15, so the origin moves by 30 and the size grows by 60.
        double const room = std::ceil(device_scale * ascent);
        origin.x += 2 * room;
        origin.y += 2 * room;
        size.x += 4 * room;
        size.y += 4 * room;
    }
    // Glyphs far beyond any screen are not rasterised; the bitmap fields
    // could not hold them anyway.
    double const limit = 0x7fff;
    // The negated form also turns away NaN sizes.
    if (!(size.x >= 0 && size.y >= 0 && size.x < limit && size.y < limit)) return bitmap;
    // The extra column makes the width at least 1, so only the height needs a test for 0.
    int const width = static_cast<int>(std::ceil(size.x)) + 1;
    int const height = static_cast<int>(std::ceil(size.y));
    if (height <= 0) return bitmap;
    // Dark text is drawn black on white and inverted after the gamma step, so that in both cases
    // ink ends up as high coverage and background as low.
    bool const dark_coverage = dark && !bitmap.colour;
    uint32_t const background = bitmap.colour ? 0 : dark_coverage ? opaque_white : opaque_black;
    std::vector<uint32_t> scratch(static_cast<std::size_t>(width) * height, background);
    pixel_buffer buffer{scratch.data(), width, height, width};
    font->render_glyph(key, buffer, dark_coverage ? opaque_black : opaque_white, subpixel_order, origin.x, origin.y,
                       device_scale);
    if (flags & font_style::glow) apply_glow(buffer, bitmap.colour, device_scale * ascent);

    // The box starts inside out and stays so when no pixel was marked. The search has to come
    // before the gamma step, which changes the values compared with background.
    int x0 = width, y0 = height, x1 = 0, y1 = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (scratch[static_cast<std::size_t>(y) * width + x] != background) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x + 1);
                y1 = std::max(y1, y + 1);
            }
    if (!bitmap.colour) {
        for (uint32_t& p : scratch) {
            uint32_t linear = (p & 0xff000000u) | uint32_t(gamma.to_linear[p >> 16 & 0xff]) << 16 |
                              uint32_t(gamma.to_linear[p >> 8 & 0xff]) << 8 | gamma.to_linear[p & 0xff];
            if (dark_coverage) linear ^= 0xffffffu;
            p = linear;
        }
    }
    if (x0 >= x1) return bitmap;
    bitmap.width = static_cast<uint16_t>(x1 - x0);
    bitmap.height = static_cast<uint16_t>(y1 - y0);
    // Stored relative to the pen: ink starting at column 2 with the pen at 3 gives left = -1.
    bitmap.left = static_cast<int16_t>(x0 - static_cast<int>(origin.x));
    bitmap.top = static_cast<int16_t>(y0 - static_cast<int>(origin.y));
    bitmap.pixels = static_cast<uint32_t*>(pixels.alloc(alignof(uint32_t), sizeof(uint32_t) * bitmap.width * bitmap.height));
    copy_pixels(bitmap.pixels, bitmap.width, 0, 0, scratch.data(), width, x0, y0, bitmap.width, bitmap.height);
    return bitmap;
}

glyph_bitmap const& glyph_cache::get_glyph(uint32_t key, int subpixel_order, bool dark) {
    // A negative order uses the first table; cast directly it would become a huge index.
    std::size_t const order = static_cast<std::size_t>(std::max(0, subpixel_order));
    if (by_order.size() <= order) by_order.resize(order + 1);
    if (!by_order[order]) by_order[order] = std::make_unique<order_table>();
    order_table& table = *by_order[order];
    if (key < 256 && table.first_glyphs[key]) return *table.first_glyphs[key];
    auto found = table.glyphs.find(key);
    // Bitmaps with nothing to draw are stored too, so a space is rasterised once per table.
    if (found == table.glyphs.end()) found = table.glyphs.emplace(key, rasterise(key, subpixel_order, dark)).first;
    // Map nodes stay where they are when the map grows.
    if (key < 256) table.first_glyphs[key] = &found->second;
    return found->second;
}

void glyph_cache::draw(glyph_run const& run, uint32_t colour, int_point clip_tl, int_point clip_br,
                       pixel_buffer& target, int subpixel_order, bool skip_colour_glyphs, double x, double y) {
    bool const dark = font->dark_text_hint() && rgb_to_hsl(color::from_rgba32(colour)).b < 0.75f;
    uint32_t const alpha = colour >> 24;
    // colour holds red in its lowest byte and alpha in its highest; this array runs red, green,
    // blue.
    uint32_t const linear_text[3] = {gamma.to_linear[colour & 0xff], gamma.to_linear[colour >> 8 & 0xff],
                                     gamma.to_linear[colour >> 16 & 0xff]};
    // The text colour as an ARGB word.
    uint32_t const text_word = (colour & 0xff) << 16 | (colour & 0xff00) | (colour >> 16 & 0xff);
    bool const opaque = alpha == 255;
    // Limiting to the target as well as to the clip box keeps writes inside the buffer.
    int const left_limit = std::max(clip_tl.x, 0), top_limit = std::max(clip_tl.y, 0);
    int const right_limit = std::min(clip_br.x, target.width), bottom_limit = std::min(clip_br.y, target.height);
    for (uint32_t i = 0; i < run.count; ++i) {
        positioned_glyph const& g = run.glyphs()[i];
        glyph_bitmap const& bitmap = get_glyph(g.key, subpixel_order, dark);
        if (bitmap.width == 0 || (bitmap.colour && skip_colour_glyphs)) continue;
        double const gx_origin = std::trunc(x + g.x * device_scale);
        double const gy_origin = std::round(y + g.y * device_scale);
        // The limit keeps the casts and the added glyph offsets and sizes within int, and NaN
        // fails it too.
        if (!(std::fabs(gx_origin) < 1e9 && std::fabs(gy_origin) < 1e9)) continue;
        int const gx = static_cast<int>(gx_origin) + bitmap.left;
        int const gy = static_cast<int>(gy_origin) + bitmap.top;
        int const c0 = std::max(gx, left_limit), c1 = std::min(gx + int(bitmap.width), right_limit);
        int const r0 = std::max(gy, top_limit), r1 = std::min(gy + int(bitmap.height), bottom_limit);
        if (c0 >= c1 || r0 >= r1) continue;
        int const count = c1 - c0;
        for (int row = r0; row < r1; ++row) {
            // A glyph whose left edge is at -3 and is cut at 0 is read from its column 3 on.
            uint32_t const* in = bitmap.pixels + static_cast<long>(row - gy) * bitmap.width + (c0 - gx);
            uint32_t* out = target.pixels + static_cast<long>(row) * target.stride + c0;
            // The row blend takes neither an alpha nor gamma tables, hence the three conditions.
            if (!bitmap.colour && opaque && linear_gamma) {
                blend_linear_coverage_row(in, out, count, text_word);
                continue;
            }
            for (int column = 0; column < count; ++column) {
                uint32_t const p = in[column];
                if (bitmap.colour) {
                    if (p == 0) continue;
                    uint32_t source = p;
                    // Alpha is scaled along with the colours, so a faded glyph also covers less.
                    if (alpha < 255) {
                        source = 0;
                        for (int shift = 0; shift < 32; shift += 8)
                            source |= scale_by_255ths(p >> shift & 0xff, alpha) << shift;
                    }
                    out[column] = blend_pixel(source, out[column]);
                } else {
                    out[column] = blend_coverage(p, out[column], linear_text, alpha, gamma);
                }
            }
        }
    }
}

// Goes through get_glyph, so asking for a box may rasterise and cache the glyph. The box encloses
// the marked pixels, not the advance, and is relative to the pen.
rect glyph_cache::run_bounds(glyph_run const& run) {
    if (run.count != 1) return {};
    glyph_bitmap const& bitmap = get_glyph(run.glyphs()[0].key, 0, false);
    return {double(bitmap.left), double(bitmap.top), double(bitmap.left + bitmap.width),
            double(bitmap.top + bitmap.height)};
}
