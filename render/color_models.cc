/*
 * Converts RGB to HSL, HSV and HWB, converts the latter two back, and mixes colours. Hue comes
 * from which channel is largest or smallest, which selects a part of a six-sector circle.
 * add_lightness and scale_hsv_value convert, change one component and convert back; blend_hsl
 * takes the result of blend and replaces only its hue.
 */
#include "render/color_models.h"

#include <algorithm>
#include <cmath>

color rgb_to_hsl(color c) {
    float max = std::max({c.r, c.g, c.b});
    float min = std::min({c.r, c.g, c.b});
    float d = max - min;
    float l = (max + min) / 2;
    // A grey has no hue, and leaving here also avoids dividing by zero for black and white below.
    if (d == 0) return {0, 0, l, c.a};
    float h;
    // Adding 6 keeps the hue from going negative: (1, 0, 0.5) gives -0.5 + 6 = 5.5, a hue of about
    // 0.917.
    if (c.r == max)
        h = (c.g - c.b) / d + (c.g < c.b ? 6 : 0);
    else if (c.g == max)
        h = (c.b - c.r) / d + 2;
    else
        h = (c.r - c.g) / d + 4;
    float s = l > 0.5f ? d / (2 - max - min) : d / (max + min);
    return {h / 6, s, l, c.a};
}

color rgb_to_hsv(color c) {
    float max = std::max({c.r, c.g, c.b});
    float min = std::min({c.r, c.g, c.b});
    float d = max - min;
    float s = max == 0 ? 0 : d / max;
    if (d == 0) return {0, s, max, c.a};
    float h;
    // The comparisons are strict, so ties with red go to the other channel: yellow takes the last
    // branch, -1 + 2 = 1, and magenta the middle one, 1 + 4 = 5.
    if (c.r > c.g && c.r > c.b)
        h = (c.g - c.b) / d + (c.g < c.b ? 6 : 0);
    else if (c.b >= c.g)
        h = (c.r - c.g) / d + 4;
    else
        h = (c.b - c.r) / d + 2;
    return {h / 6, s, max, c.a};
}

color hsv_to_rgb(color hsv) {
    float h = hsv.r, s = hsv.g, v = hsv.b;
    float floor6 = std::floor(6 * h);
    // The remainder maps hue 1 to sector 0, so it gives red just as hue 0 does.
    int i = static_cast<int>(floor6) % 6;
    float f = 6 * h - floor6;
    float p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    switch (i) {
        case 0: return {v, t, p, hsv.a};
        case 1: return {q, v, p, hsv.a};
        case 2: return {p, v, t, hsv.a};
        case 3: return {p, q, v, hsv.a};
        case 4: return {t, p, v, hsv.a};
        case 5: return {v, p, q, hsv.a};
        default: return {0, 0, 0, hsv.a};  // a negative hue
    }
}

color rgb_to_hwb(color c) {
    float max = std::max({c.r, c.g, c.b});
    float min = std::min({c.r, c.g, c.b});
    if (max == min) return {0, min, 1 - max, c.a};
    float k, x;
    // The smallest channel names the pair of sectors opposite it: for (1, 0.5, 0) that is blue, so
    // the hue is (1 - 0.5) / 6, about 0.083.
    if (c.r == min) {
        k = 3, x = c.g - c.b;
    } else if (c.g == min) {
        k = 5, x = c.b - c.r;
    } else {
        k = 1, x = c.r - c.g;
    }
    return {(k - x / (max - min)) / 6, min, 1 - max, c.a};
}

color hwb_to_rgb(color hwb) {
    float w = hwb.g, b = hwb.b;
    // Scaled to a sum of 1, keeping their proportion, the two leave a grey: 0.75 and 0.75 become
    // 0.5 each, so v equals w.
    if (w + b > 1) {
        float sum = w + b;
        w /= sum;
        b /= sum;
    }
    float v = 1 - b;
    // Pure red comes from rgb_to_hwb as hue 1, so e is 6 and the final return handles it like
    // sector 0.
    float e = std::floor(6 * hwb.r);
    float f = 6 * hwb.r - e;
    bool odd = std::fmod(e, 2.0f) != 0;
    // The middle channel rises through even sectors and falls through odd ones.
    float x = w + (v - w) * (odd ? 1 - f : f);
    if (e == 1) return {x, v, w, hwb.a};
    if (e == 2) return {w, v, x, hwb.a};
    if (e == 3) return {w, x, v, hwb.a};
    if (e == 4) return {x, w, v, hwb.a};
    if (e == 5) return {v, w, x, hwb.a};
    return {v, x, w, hwb.a};
}

color add_lightness(color rgba, float delta) {
    color hsl = rgb_to_hsl(rgba);
    hsl.b = std::clamp(hsl.b + delta, 0.0f, 1.0f);
    return hsl_to_rgb(hsl);
}

color scale_hsv_value(color rgba, float factor) {
    color hsv = rgb_to_hsv(rgba);
    hsv.b *= factor;
    return hsv_to_rgb(hsv);
}

color with_alpha(color rgba, float a) {
    rgba.a = a;
    return rgba;
}

color to_rgba_floats(uint32_t argb) {
    // Red and blue trade places while alpha and green stay: 0x80112233 becomes 0x80332211.
    uint32_t swapped = (argb & 0xff00ff00u) | (argb >> 16 & 0xff) | (argb & 0xff) << 16;
    return color::from_rgba32(swapped);
}

color blend(float t, color c1, color c2) {
    return {t * c1.r + (1 - t) * c2.r, t * c1.g + (1 - t) * c2.g, t * c1.b + (1 - t) * c2.b,
            t * c1.a + (1 - t) * c2.a};
}

color blend_hsl(float t, color c1, color c2) {
    color result = blend(t, c1, c2);
    float hmax = std::max(c1.r, c2.r), hmin = std::min(c1.r, c2.r);
    // w is the weight of the larger hue, whichever colour it belongs to.
    float w = c1.r >= c2.r ? t : 1 - t;
    float d = hmax - hmin;
    // Hues 0.9 and 0.2 at t = 0.5 meet at 1.2 - 0.15 = 1.05, which wraps to 0.05. The margin above
    // 0.5 keeps rounding from sending opposite hues round the wrap.
    if (d > 0.5000001f)
        result.r = std::fmod((hmin + 1) + w * (hmax - (hmin + 1)), 1.0f);
    else
        result.r = hmin + w * d;
    return result;
}

color lerp(color c1, color c2, float t) {
    // Here t weighs c2, whereas in blend it weighs c1.
    return {c1.r * (1 - t) + c2.r * t, c1.g * (1 - t) + c2.g * t, c1.b * (1 - t) + c2.b * t, c1.a};
}

packed_color mix_packed_colors(uint8_t t, packed_color a, packed_color b) {
    uint32_t result = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        uint32_t ca = a.rgba >> shift & 0xff, cb = b.rgba >> shift & 0xff;
        // The weights add up to 255 but are divided by 256, so a byte cannot carry into the next
        // one; 255 mixed at t = 255 gives 254.
        result |= (cb * (255u - t) / 256 + ca * t / 256) << shift;
    }
    return {result};
}
