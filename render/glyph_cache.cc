#include "render/glyph_cache.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "render/color.h"
#include "render/color_models.h"
#include "render/font_options.h"
#include "render/glyph_glow.h"
#include "render/pixel_blocks.h"

namespace {

constexpr uint32_t opaque_white = 0xffffffffu;
constexpr uint32_t opaque_black = 0xff000000u;

}  // namespace

glyph_cache::glyph_cache(fx_font* font, float scale) : font(font), gamma(font->gamma()), device_scale(scale) {}

glyph_bitmap glyph_cache::rasterise(uint32_t key, int subpixel_order, bool dark) {
    glyph_bitmap bitmap;
    bitmap.colour = font->is_color_glyph(key);
    uint32_t const flags = font->flags();
    float const ascent = font->metrics().ascent;
    vec2 origin, size;
    font->glyph_bounds(key, &origin, &size, device_scale);
    if (flags & font_style::glow) {
        double const room = std::ceil(device_scale * ascent);
        origin.x += 2 * room;
        origin.y += 2 * room;
        size.x += 4 * room;
        size.y += 4 * room;
    }
    // Glyphs far beyond any screen are not rasterised; the bitmap fields
    // could not hold them anyway.
    double const limit = 0x7fff;
    if (!(size.x >= 0 && size.y >= 0 && size.x < limit && size.y < limit)) return bitmap;
    int const width = static_cast<int>(std::ceil(size.x)) + 1;
    int const height = static_cast<int>(std::ceil(size.y));
    if (height <= 0) return bitmap;
    bool const dark_coverage = dark && !bitmap.colour;
    uint32_t const background = bitmap.colour ? 0 : dark_coverage ? opaque_white : opaque_black;
    std::vector<uint32_t> scratch(static_cast<std::size_t>(width) * height, background);
    pixel_buffer buffer{scratch.data(), width, height, width};
    font->render_glyph(key, buffer, dark_coverage ? opaque_black : opaque_white, subpixel_order, origin.x, origin.y,
                       device_scale);
    if (flags & font_style::glow) apply_glow(buffer, bitmap.colour, device_scale * ascent);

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
    bitmap.left = static_cast<int16_t>(x0 - static_cast<int>(origin.x));
    bitmap.top = static_cast<int16_t>(y0 - static_cast<int>(origin.y));
    bitmap.pixels = static_cast<uint32_t*>(pixels.alloc(alignof(uint32_t), sizeof(uint32_t) * bitmap.width * bitmap.height));
    copy_pixels(bitmap.pixels, bitmap.width, 0, 0, scratch.data(), width, x0, y0, bitmap.width, bitmap.height);
    return bitmap;
}

glyph_bitmap const& glyph_cache::get_glyph(uint32_t key, int subpixel_order, bool dark) {
    std::size_t const order = static_cast<std::size_t>(std::max(0, subpixel_order));
    if (by_order.size() <= order) by_order.resize(order + 1);
    auto& map = by_order[order];
    auto const found = map.find(key);
    if (found != map.end()) return found->second;
    return map.emplace(key, rasterise(key, subpixel_order, dark)).first->second;
}

void glyph_cache::draw(glyph_run const& run, uint32_t colour, int_point clip_tl, int_point clip_br,
                       pixel_buffer& target, int subpixel_order, bool skip_colour_glyphs, double x, double y) {
    bool const dark = font->dark_text_hint() && rgb_to_hsl(color::from_rgba32(colour)).b < 0.75f;
    uint32_t const alpha = colour >> 24;
    uint32_t const linear_text[3] = {gamma.to_linear[colour & 0xff], gamma.to_linear[colour >> 8 & 0xff],
                                     gamma.to_linear[colour >> 16 & 0xff]};
    // Full coverage in an opaque colour gives the text colour itself.
    uint32_t const text_word = (colour & 0xff) << 16 | (colour & 0xff00) | (colour >> 16 & 0xff);
    bool const opaque = alpha == 255;
    int const left_limit = std::max(clip_tl.x, 0), top_limit = std::max(clip_tl.y, 0);
    int const right_limit = std::min(clip_br.x, target.width), bottom_limit = std::min(clip_br.y, target.height);
    for (uint32_t i = 0; i < run.count; ++i) {
        positioned_glyph const& g = run.glyphs()[i];
        glyph_bitmap const& bitmap = get_glyph(g.key, subpixel_order, dark);
        if (bitmap.width == 0 || (bitmap.colour && skip_colour_glyphs)) continue;
        double const gx_origin = std::trunc(x + g.x * device_scale);
        double const gy_origin = std::round(y + g.y * device_scale);
        if (!(std::fabs(gx_origin) < 1e9 && std::fabs(gy_origin) < 1e9)) continue;
        int const gx = static_cast<int>(gx_origin) + bitmap.left;
        int const gy = static_cast<int>(gy_origin) + bitmap.top;
        int const c0 = std::max(gx, left_limit), c1 = std::min(gx + int(bitmap.width), right_limit);
        int const r0 = std::max(gy, top_limit), r1 = std::min(gy + int(bitmap.height), bottom_limit);
        if (c0 >= c1 || r0 >= r1) continue;
        for (int row = r0; row < r1; ++row) {
            uint32_t const* in = bitmap.pixels + static_cast<long>(row - gy) * bitmap.width - gx;
            uint32_t* out = target.pixels + static_cast<long>(row) * target.stride;
            for (int column = c0; column < c1; ++column) {
                uint32_t const p = in[column];
                if (bitmap.colour) {
                    if (p == 0) continue;
                    uint32_t source = p;
                    if (alpha < 255) {
                        source = 0;
                        for (int shift = 0; shift < 32; shift += 8)
                            source |= scale_by_255ths(p >> shift & 0xff, alpha) << shift;
                    }
                    out[column] = blend_pixel(source, out[column]);
                } else if (p == 0xffffffffu && opaque) {
                    out[column] = (out[column] & 0xff000000u) | text_word;
                } else {
                    out[column] = blend_coverage(p, out[column], linear_text, alpha, gamma);
                }
            }
        }
    }
}

rect glyph_cache::run_bounds(glyph_run const& run) {
    if (run.count != 1) return {};
    glyph_bitmap const& bitmap = get_glyph(run.glyphs()[0].key, 0, false);
    return {double(bitmap.left), double(bitmap.top), double(bitmap.left + bitmap.width),
            double(bitmap.top + bitmap.height)};
}
