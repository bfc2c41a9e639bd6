/*
 * Both functions fill a fresh table entry by entry: one mixes neighbouring stops in HSL and
 * converts back to packed RGB, the other unpacks, adjusts and repacks a finished table without
 * going back to the stops.
 */
#include "tandril/text/syntax/gradient_table.h"

#include "render/color_models.h"
#include "tandril/text/syntax/color_value.h"

SP<GradientTable> build_gradient_table(std::vector<ColorValue> const& texts, css_variables const* variables) {
    std::vector<color> stops;
    for (ColorValue const& text : texts) stops.push_back(rgb_to_hsl(color::from_rgba32(text.to_rgba32(variables))));
    SP<GradientTable> table(new GradientTable);
    int const n = static_cast<int>(stops.size());
    // Width of one segment on the 0 to 1 scale; a single stop would divide by zero, hence the
    // minimum of two.
    float const seg = 1.0f / static_cast<float>(n - 1);
    for (int i = 0; i < 256; ++i) {
        float const c = static_cast<float>(i) / 255.0f;
        // The last segment also takes what float rounding leaves past its
        // end, so entry 255 is always the last stop.
        int j = 1;
        while (j < n - 1 && !(c <= static_cast<float>(j) * seg)) ++j;
        // With three stops seg is 0.5: entry 192 has c of about 0.753, lands in the second segment
        // and gets t of about 0.506.
        float const t = (c - static_cast<float>(j - 1) * seg) / seg;
        color const& a = stops[j - 1];
        color const& b = stops[j];
        color mixed{a.r * (1 - t) + b.r * t, a.g * (1 - t) + b.g * t, a.b * (1 - t) + b.b * t, a.a * (1 - t) + b.a * t};
        table->entries[i] = hsl_to_rgb(mixed).to_rgba32();
    }
    return table;
}

SP<GradientTable> adjust_gradient_table(GradientTable const& table, bool saturation, AdjustOp op, float v) {
    SP<GradientTable> adjusted(new GradientTable);
    for (int i = 0; i < 256; ++i) {
        color c = color::from_rgba32(table.entries[i]);
        c = saturation ? adjust_saturation(op, v, c) : adjust_lightness(op, v, c);
        adjusted->entries[i] = c.to_rgba32();
    }
    return adjusted;
}
