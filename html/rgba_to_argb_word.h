#pragma once
// Floats to an ARGB word (alpha high, blue low): packed as a colour, then
// red and blue swapped.

#include <cstdint>

#include "render/color.h"

inline uint32_t rgba_to_argb_word(color c) {
    uint32_t packed = c.to_rgba32();
    return (packed & 0xff00ff00u) | (packed >> 16 & 0xff) | (packed & 0xff) << 16;
}
