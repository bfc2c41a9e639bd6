#pragma once
// The four kinds of property items a theme rule holds, each for the
// property of one interned name id: a literal value, a value computed at
// each application (from the palette), an animation toward a target at a
// speed, and a sequence of keyframes.

#include <cstdint>
#include <vector>

#include "core/value.h"

enum style_item_kind : uint8_t {
    style_item_literal = 1,
    style_item_computed = 2,
    style_item_animated = 3,
    style_item_keyframed = 4,
};

struct theme_property {
    uint16_t name = 0;
    value v;
};

struct computed_theme_property {
    using compute = value (*)(void const* context, value const& argument);
    uint16_t name = 0;
    compute function = nullptr;
    // What the function reads besides its argument: the theme.
    void const* context = nullptr;
    value argument;

    value evaluate() const { return function(context, argument); }
};

struct animated_theme_property {
    uint16_t name = 0;
    value target;
    float speed = 0;
    int interpolation = 0;  // 1 smoothstep, else linear
};

struct keyframed_theme_property {
    uint16_t name = 0;
    std::vector<value> keyframes;
    double frame_time = 1.0 / 30;
    bool loop = true;
};
