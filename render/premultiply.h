#pragma once
// Straight RGBA to premultiplied ARGB words: each colour channel times
// alpha / 255 in single precision, truncated, the rule every decoder here
// shares.

#include <cstdint>

inline uint32_t premultiply_channel(uint32_t channel, uint32_t alpha) {
    return static_cast<uint32_t>(static_cast<float>(channel) * (static_cast<float>(alpha) / 255.0f));
}

inline uint32_t premultiplied_argb(uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
    if (a != 255) r = premultiply_channel(r, a), g = premultiply_channel(g, a), b = premultiply_channel(b, a);
    return a << 24 | r << 16 | g << 8 | b;
}
