/*
 * Parses the text form of the foreground adjusters and applies a single adjustment to a colour.
 * Parsing turns each well-formed function into an operator and an amount from 0 to 1; applying
 * converts the colour to HSL, changes one channel and converts back. The two halves meet only in
 * the AdjustOp values.
 */
#include "tandril/text/syntax/color_adjust.h"

#include <algorithm>
#include <vector>

#include "html/css_parser.h"
#include "render/color_models.h"
#include "render/color_text.h"

namespace {

float apply(AdjustOp op, float x, float v) {
    switch (op) {
        case adjust_set: return v;
        case adjust_add: return x + v;
        case adjust_subtract: return x - v;
        case adjust_multiply: return x * v;
        default: return x;
    }
}

// Channel 1 is saturation, 2 lightness.
color adjust_channel(int channel, AdjustOp op, float v, color c) {
    color hsl = rgb_to_hsl(c);
    // The HSL colour reuses the colour record: saturation sits in `g` and lightness in `b`.
    float& x = channel == 1 ? hsl.g : hsl.b;
    // Clamping keeps the channel valid for the way back: lightness 0.9 with add 0.2 gives 1, not
    // 1.1.
    x = std::clamp(apply(op, x, v), 0.0f, 1.0f);
    color result = hsl_to_rgb(hsl);
    quantize_color(result);
    return result;
}

// The operator and amount of one function, or false when it has the wrong shape.
bool read_adjuster(css_value const& f, AdjustOp* op, float* amount) {
    // One argument of one or two values is accepted: "l(30%)" sets 0.3, and "s(+ 20%)" adds 0.2.
    if (f.arguments.size() != 1) return false;
    auto const& group = f.arguments[0];
    if (group.empty() || group.size() > 2) return false;
    substring op_text;
    if (group.size() == 2) {
        if (group[0].kind != css_value_text) return false;
        op_text = group[0].text;
    }
    css_value const& v = group.back();
    if (v.kind != css_value_dimension || v.unit != css_percent) return false;
    if (op_text.empty()) {
        *op = group.size() == 2 ? adjust_none : adjust_set;
    } else if (op_text == "-") {
        *op = adjust_subtract;
    } else if (op_text == "+") {
        *op = adjust_add;
    } else if (op_text == "*") {
        *op = adjust_multiply;
    } else {
        return false;
    }
    // The amount is capped at 1, so a multiply can lower a channel or keep it but not raise it.
    if (*op == adjust_none) return false;  // an empty text as the operator
    *amount = std::clamp(static_cast<float>(v.number / 100), 0.0f, 1.0f);
    return true;
}

}  // namespace

color adjust_saturation(AdjustOp op, float v, color c) { return adjust_channel(1, op, v, c); }
color adjust_lightness(AdjustOp op, float v, color c) { return adjust_channel(2, op, v, c); }

foreground_adjusters parse_foreground_adjust(substring text) {
    foreground_adjusters result;
    css_parser parser;
    parser.begin(text.begin, text.end);
    std::vector<css_value> values;
    parser.parse_component_values("", &values);
    if (parser.too_deep()) return result;
    for (css_value const& f : values) {
        if (f.kind != css_value_function) continue;
        substring name = f.function_name;
        bool const saturation = name == "s" || name == "saturation";
        if (!saturation && name != "l" && name != "lightness") continue;
        AdjustOp op;
        float amount;
        // `op` and `amount` hold usable values only when this returns true; a rejected function
        // leaves earlier results standing.
        if (!read_adjuster(f, &op, &amount)) continue;
        if (saturation) {
            result.saturation_op = op;
            result.saturation_value = amount;
        } else {
            result.lightness_op = op;
            result.lightness_value = amount;
        }
    }
    return result;
}
