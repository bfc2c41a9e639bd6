#pragma once
// color_modifier: a list of colour adjustments (saturation, lightness,
// blend) applied in order, as themes write them in "background_modifier"
// and as a view's tint holds them. Reading the text form belongs to the
// theme code; here are the values and their application.

#include <cstdint>
#include <vector>

#include "render/color.h"

struct color_adjustment {
    enum kind_type : uint8_t { saturation = 1, lightness = 2, blend = 3 };
    enum operation_type : uint8_t { set = 1, add = 2, subtract = 3, multiply = 4 };
    enum space_type : uint8_t { rgb = 0, hsl = 1, hwb = 2 };

    uint8_t kind = saturation;
    color blend_color;  // blend only
    float amount = 0;   // 0..1
    uint8_t operation = set;  // saturation and lightness only
    uint8_t space = rgb;      // blend only

    friend bool operator==(color_adjustment const& a, color_adjustment const& b) {
        return a.kind == b.kind && a.blend_color.r == b.blend_color.r && a.blend_color.g == b.blend_color.g &&
               a.blend_color.b == b.blend_color.b && a.blend_color.a == b.blend_color.a && a.amount == b.amount &&
               a.operation == b.operation && a.space == b.space;
    }
};

struct color_modifier {
    std::vector<color_adjustment> adjustments;

    // Each adjustment in order, the colour quantised to 8 bits after each.
    color apply(color c) const;

    friend bool operator==(color_modifier const&, color_modifier const&) = default;
};
