/*
 * Spreads a blurred halo of a glyph over its own pixel buffer, in place. apply_glow finds the box
 * of pixels that differ from the background, widens it by the blur's reach, and blurs a float copy
 * of it along x and then y with the weights of glow_kernel. The sharp pixels are then added back
 * as their difference from the background, read from the buffer itself.
 */
#include "render/glyph_glow.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

struct rgba {
    float c[4];  // alpha, red, green, blue as in the word, high to low
};

rgba unpack(uint32_t word) {
    return {{(word >> 24) / 255.0f, (word >> 16 & 0xff) / 255.0f, (word >> 8 & 0xff) / 255.0f, (word & 0xff) / 255.0f}};
}

// Clamps before rounding, since a sum such as 1.2 would give 306 and spill into the channel above.
uint32_t pack(rgba const& p) {
    uint32_t word = 0;
    for (int i = 0; i < 4; ++i) {
        float const v = std::clamp(p.c[i], 0.0f, 1.0f);
        word |= static_cast<uint32_t>(std::lround(v * 255)) << (24 - 8 * i);
    }
    return word;
}

}  // namespace

// The standard deviation is n / 4 taps: for n = 5 the offsets -2 to 2 become -1.6 to 1.6, and the
// centre weight ends near 0.33.
void glow_kernel(int n, double* taps) {
    double sum = 0;
    for (int j = 0; j < n; ++j) {
        double const d = static_cast<float>(j - n / 2) / static_cast<float>(n / 4.0f);
        taps[j] = std::exp(-0.5 * d * d);
        sum += taps[j];
    }
    for (int j = 0; j < n; ++j) taps[j] /= sum;
}

void apply_glow(pixel_buffer& buffer, bool colour_glyph, float radius) {
    int const r = static_cast<int>(radius);
    if (r < 2 || buffer.width <= 0 || buffer.height <= 0) return;
    uint32_t const background = buffer.pixels[0];
    // Half-open box, started inverted so that the first differing pixel sets all four edges.
    int x0 = buffer.width, y0 = buffer.height, x1 = 0, y1 = 0;
    for (int y = 0; y < buffer.height; ++y)
        for (int x = 0; x < buffer.width; ++x)
            if (buffer.pixels[static_cast<long>(y) * buffer.stride + x] != background) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x + 1);
                y1 = std::max(y1, y + 1);
            }
    x0 = std::max(0, x0 - r / 2);
    y0 = std::max(0, y0 - r / 2);
    x1 = std::min(buffer.width, x1 + r / 2);
    y1 = std::min(buffer.height, y1 + r / 2);
    if (x0 >= x1 || y0 >= y1) return;
    int const w = x1 - x0, h = y1 - y0;

    std::vector<rgba> original(static_cast<std::size_t>(w) * h), pass(original.size());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            rgba p = unpack(buffer.pixels[static_cast<long>(y0 + y) * buffer.stride + x0 + x]);
            if (!colour_glyph) p.c[1] = p.c[2] = p.c[3] = (p.c[1] + p.c[2] + p.c[3]) / 3;
            original[static_cast<std::size_t>(y) * w + x] = p;
        }

    // r | 1 makes the count odd, and n / 2 equals r / 2, the margin added above: r = 4 gives 5
    // taps reaching 2 pixels.
    int const n = r | 1;
    thread_local std::vector<double> kernel;
    if (static_cast<int>(kernel.size()) != n) {
        kernel.resize(n);
        glow_kernel(n, kernel.data());
    }
    // One direction of the separable blur; taps outside the box are dropped
    // and the sum divided by the weights used.
    auto blur = [&](std::vector<rgba> const& in, std::vector<rgba>& out, int dx, int dy) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                double sum[4] = {}, used = 0;
                for (int j = 0; j < n; ++j) {
                    int const sx = x + (j - n / 2) * dx, sy = y + (j - n / 2) * dy;
                    if (sx < 0 || sy < 0 || sx >= w || sy >= h) continue;
                    rgba const& p = in[static_cast<std::size_t>(sy) * w + sx];
                    for (int c = 0; c < 4; ++c) sum[c] += kernel[j] * p.c[c];
                    used += kernel[j];
                }
                // The centre tap always lies inside the box, so used is above zero.
                rgba& q = out[static_cast<std::size_t>(y) * w + x];
                for (int c = 0; c < 4; ++c) q.c[c] = static_cast<float>(sum[c] / used);
            }
    };
    std::vector<rgba> blurred(original.size());
    blur(original, pass, 1, 0);
    blur(pass, blurred, 0, 1);

    rgba const back = unpack(background);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::size_t const i = static_cast<std::size_t>(y) * w + x;
            rgba const unblurred = unpack(buffer.pixels[static_cast<long>(y0 + y) * buffer.stride + x0 + x]);
            rgba out;
            // Background pixels add nothing and show the halo alone; glyph pixels keep their own
            // colour even over a grey halo.
            for (int c = 0; c < 4; ++c) out.c[c] = blurred[i].c[c] + (unblurred.c[c] - back.c[c]);
            buffer.pixels[static_cast<long>(y0 + y) * buffer.stride + x0 + x] = pack(out);
        }
}
