/*
 * Unpacks 32-bit colours and converts HSL to RGB by reading one piecewise linear curve at three
 * hues a third of a turn apart.
 */
#include "render/color.h"

namespace {

float hue_to_channel(float p, float q, float t) {
    // One wrap is enough, as a hue within 0 to 1 is shifted by at most 1/3.
    if (t < 0) t += 1;
    if (t > 1) t -= 1;
    if (t < 1.0f / 6) return p + (q - p) * 6 * t;
    if (t < 1.0f / 2) return q;
    if (t < 2.0f / 3) return p + (q - p) * (2.0f / 3 - t) * 6;
    return p;
}

}  // namespace

color color::from_rgba32(uint32_t packed) {
    return {static_cast<float>(packed & 0xff) / 255.0f, static_cast<float>(packed >> 8 & 0xff) / 255.0f,
            static_cast<float>(packed >> 16 & 0xff) / 255.0f, static_cast<float>(packed >> 24) / 255.0f};
}

color hsl_to_rgb(color hsl) {
    float h = hsl.r, s = hsl.g, l = hsl.b;
    if (s == 0) return {l, l, l, hsl.a};
    // Hue 0, saturation 1, lightness 0.5 give q = 1 and p = 0, hence pure red.
    float q = l < 0.5f ? l * (1 + s) : l + s - l * s;
    float p = 2 * l - q;
    return {hue_to_channel(p, q, h + 1.0f / 3), hue_to_channel(p, q, h), hue_to_channel(p, q, h - 1.0f / 3), hsl.a};
}
