/*
 * Measures the luminance, contrast and distance of colours and finds a foreground that stands out
 * from its background. min_contrast bisects in HWB and judges each quantised RGB candidate by
 * contrast_ratio, while color_distance scores differences in HSL.
 */
#include "render/color_contrast.h"

#include <algorithm>
#include <cmath>

#include "render/color_models.h"
#include "render/color_text.h"

namespace {

float linear_channel(float c) {
    if (static_cast<double>(c) > 0.03928) return std::pow((c + 0.055f) / 1.055f, 2.4f);
    return c / 12.92f;
}

float luminance(color c) { return relative_luminance(c.r, c.g, c.b); }

}  // namespace

float relative_luminance(float r, float g, float b) {
    return 0.2126f * linear_channel(r) + 0.7152f * linear_channel(g) + 0.0722f * linear_channel(b);
}

// Runs from 1 for equal luminances to 1.05 / 0.05 = 21 for white on black; the added 0.05 also
// keeps black from dividing by zero.
float contrast_ratio(float l1, float l2) { return (std::max(l1, l2) + 0.05f) / (std::min(l1, l2) + 0.05f); }

color min_contrast(color fg, color bg, float ratio) {
    float lb = luminance(bg);
    float r0 = contrast_ratio(luminance(fg), lb);
    if (r0 >= ratio) return fg;
    color lo = rgb_to_hwb(fg);
    // Both ends share the foreground's hue, so only whiteness, blackness and alpha move. If even
    // hi misses the ratio, lo closes in on it and the result ends up near white or black.
    color hi = lb < 0.5f ? color{lo.r, 1, 0, 1} : color{lo.r, 0, 1, 1};
    // The midpoint in HWB, where the bisection moves, and in RGB quantised.
    color mid;
    auto step = [&] {
        mid = blend_hsl(0.5f, lo, hi);
        color m = hwb_to_rgb(mid);
        quantize_color(m);
        return m;
    };
    color m = step();
    float r = contrast_ratio(luminance(m), lb);
    float prev = r0;
    for (int round = 0; round < 20; ++round) {
        if (r < ratio) {
            lo = mid;
        } else {
            // The early exit is taken only with a candidate that meets the ratio and has nearly
            // stopped changing.
            if (std::fabs(prev - r) <= 0.05f) break;
            hi = mid;
        }
        m = step();
        prev = r;
        r = contrast_ratio(luminance(m), lb);
    }
    return m;
}

float hue_distance(float h1, float h2) {
    float hmax = std::max(h1, h2), hmin = std::min(h1, h2);
    float d = hmax - hmin;
    // Hues 0.9 and 0.1 are 0.8 apart directly but 0.1 + 1 - 0.9 = 0.2 across the wrap.
    return d > 0.5f ? std::fmod(hmin + 1 - hmax, 1.0f) : d;
}

float saturation_distance(color hsl1, color hsl2) { return std::fabs(hsl1.g - hsl2.g); }

float lightness_distance(color hsl1, color hsl2) { return std::fabs(hsl1.b - hsl2.b); }

float color_distance(color c1, color c2) {
    color a = rgb_to_hsl(c1), b = rgb_to_hsl(c2);
    // Hue adds at most 18 * 0.5 = 9. The flat 5 for a nearly grey, dark or light c2 outweighs what
    // the saturation or lightness difference could add.
    float score = 18 * hue_distance(a.r, b.r);
    float ds = saturation_distance(a, b), dl = lightness_distance(a, b);
    if (b.g < 0.1f)
        score += 5;
    else if (ds > 0.5f)
        score += ds;
    if (b.b < 0.15f || b.b > 0.85f)
        score += 5;
    else if (dl > 0.3f)
        score += 2 * dl;
    return score;
}
