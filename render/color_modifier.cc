/*
 * Runs a colour through a list of adjustments, each working on the quantised result of the one
 * before, so their order matters. An adjustment either blends in a chosen colour space or changes
 * one HSL component.
 */
#include "render/color_modifier.h"

#include <algorithm>

#include "render/color_models.h"
#include "render/color_text.h"

namespace {

float apply_operation(uint8_t operation, float x, float amount) {
    switch (operation) {
        case color_adjustment::set: return amount;
        case color_adjustment::add: return x + amount;
        case color_adjustment::subtract: return x - amount;
        case color_adjustment::multiply: return x * amount;
        default: return x;
    }
}

color apply_one(color_adjustment const& a, color c) {
    // The amount is the share of c that is kept: 1 leaves c, 0 gives blend_color.
    if (a.kind == color_adjustment::blend) {
        switch (a.space) {
            case color_adjustment::hsl: return hsl_to_rgb(blend_hsl(a.amount, rgb_to_hsl(c), rgb_to_hsl(a.blend_color)));
            case color_adjustment::hwb: return hwb_to_rgb(blend_hsl(a.amount, rgb_to_hwb(c), rgb_to_hwb(a.blend_color)));
            default: return blend(a.amount, c, a.blend_color);
        }
    }
    color hsl = rgb_to_hsl(c);
    // Every kind but blend and saturation acts on lightness.
    float& x = a.kind == color_adjustment::saturation ? hsl.g : hsl.b;
    x = std::clamp(apply_operation(a.operation, x, a.amount), 0.0f, 1.0f);
    // A mid grey has hue 0, so raising its saturation tints it red.
    return hsl_to_rgb(hsl);
}

}  // namespace

color color_modifier::apply(color c) const {
    for (color_adjustment const& a : adjustments) {
        c = apply_one(a, c);
        quantize_color(c);
    }
    return c;
}
