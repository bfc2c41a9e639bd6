/*
 * Writes colours as hex or parenthesised text and rounds float channels to 8-bit steps. A packed
 * colour holds red in its lowest byte and alpha in its highest, so the bytes come out in r, g, b,
 * a order.
 */
#include "render/color_text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ostream>

char* format_hex_color(packed_color c, char* buf) {
    uint32_t v = c.rgba;
    int n = std::snprintf(buf, 8, "#%02x%02x%02x", v & 0xff, v >> 8 & 0xff, v >> 16 & 0xff);
    if (v >> 24 != 255) std::snprintf(buf + n, 3, "%02x", v >> 24);
    return buf;
}

char* format_hex_color(color c, char* buf) {
    // The product is truncated, not rounded: 0.5 gives 127.5 and prints as 7f, while
    // quantize_color takes the same 0.5 up to 128/255.
    auto byte = [](float x) { return static_cast<unsigned>(static_cast<int>(x * 255) & 0xff); };
    int n = std::snprintf(buf, 8, "#%02x%02x%02x", byte(c.r), byte(c.g), byte(c.b));
    if (c.a != 1) std::snprintf(buf + n, 3, "%02x", byte(c.a));
    return buf;
}

std::ostream& operator<<(std::ostream& out, packed_color c) {
    uint32_t v = c.rgba;
    return out << '(' << (v & 0xff) << ' ' << (v >> 8 & 0xff) << ' ' << (v >> 16 & 0xff) << ' ' << (v >> 24)
               << ')';
}

std::ostream& operator<<(std::ostream& out, color const& c) {
    return out << '(' << c.r << ' ' << c.g << ' ' << c.b << ' ' << c.a << ')';
}

void quantize_color(color& c) {
    for (float* x : {&c.r, &c.g, &c.b, &c.a}) *x = std::clamp(std::floor(255 * *x + 0.5f) / 255, 0.0f, 1.0f);
}
