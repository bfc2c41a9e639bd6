#pragma once
// Colours: four floats red, green, blue and alpha (nominally 0 to 1), their
// packed 32-bit form with red in the low byte (0xAABBGGRR), and the HSL
// model, which travels in the same four-float shape.

#include <cstdint>

struct color {
    float r = 0;
    float g = 0;
    float b = 0;
    float a = 0;

    // Each byte divided by 255.
    static color from_rgba32(uint32_t packed);
    // Each channel times 255, rounded; channels outside 0 to 1 are clamped.
    // Inline, so that libraries below render (the core's palette) pack
    // colours the same way.
    uint32_t to_rgba32() const {
        return channel_to_byte(r) | channel_to_byte(g) << 8 | channel_to_byte(b) << 16 | channel_to_byte(a) << 24;
    }

private:
    static uint32_t channel_to_byte(float x) {
        if (!(x > 0)) return 0;  // NaN too
        if (x >= 1) return 255;
        return static_cast<uint32_t>(x * 255.0f + 0.5f);
    }
};

// A packed colour as a type of its own, so that settings and themes convert
// it to and from values without mistaking it for a plain number.
struct packed_color {
    uint32_t rgba = 0;
};

inline bool operator==(packed_color a, packed_color b) { return a.rgba == b.rgba; }
inline bool operator!=(packed_color a, packed_color b) { return a.rgba != b.rgba; }

// Hue (in turns, 0 to 1), saturation, lightness and alpha to red, green,
// blue and alpha; alpha passes through.
color hsl_to_rgb(color hsl);
