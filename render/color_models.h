#pragma once
// Conversions between RGB and the HSL, HSV and HWB models, and mixing. Every
// model travels in the four-float shape of `color`: (hue, saturation,
// lightness, alpha), (hue, saturation, value, alpha), (hue, whiteness,
// blackness, alpha). Hue is in turns, 0 to 1. Alpha passes through.

#include <cstdint>

#include "render/color.h"

color rgb_to_hsl(color rgba);
color rgb_to_hsv(color rgba);
color hsv_to_rgb(color hsv);
color rgb_to_hwb(color rgba);
color hwb_to_rgb(color hwb);

// Lightness plus delta, clamped to 0..1.
color add_lightness(color rgba, float delta);
// Value times factor, not clamped.
color scale_hsv_value(color rgba, float factor);
color with_alpha(color rgba, float a);

// An ARGB word (alpha high, blue low) as floats.
color to_rgba_floats(uint32_t argb);

// Every channel t * c1 + (1 - t) * c2.
color blend(float t, color c1, color c2);
// The same on HSL or HWB values, the hue going the short way round.
color blend_hsl(float t, color c1, color c2);
// Red, green and blue c1 * (1 - t) + c2 * t; alpha is c1's.
color lerp(color c1, color c2, float t);
// Per byte, alpha included: b * (255 - t) / 256 + a * t / 256, each floored.
packed_color mix_packed_colors(uint8_t t, packed_color a, packed_color b);
