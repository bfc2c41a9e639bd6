/*
 * Serves the cascade at both ends of an element: reset() puts the fields that do not inherit back
 * to their start values, and compute() turns the finished values into pixels. Lengths keep their
 * units until compute(), so em is measured against the font size the element ends up with.
 */
#include "html/specified_style.h"

namespace minihtml {

void specified_style::reset() {
    // Fields not assigned below keep what the parent gave them; a new reset field needs a line
    // here, or it would inherit.
    specified_style const start;
    display = start.display;
    position = start.position;
    background_color = start.background_color;
    top = right = bottom = left = auto_length;
    margin_top = margin_right = margin_bottom = margin_left = css_length();
    padding_top = padding_right = padding_bottom = padding_left = css_length();
    for (int side = 0; side < 4; ++side) {
        border_style[side] = border_none;
        border_width[side] = css_length();
        border_color[side] = unset_border_color;
        border_radius[side] = css_length();
    }
    width = height = auto_length;
}

// For example, 1.5em at a font size of 16 gives 24, and 12pt gives 16. The infinity of auto_length
// passes through unchanged.
double resolve_length(css_length length, float font_size, float root_font_size) {
    switch (length.unit) {
        case unit_em: return length.value * font_size;
        case unit_rem: return length.value * root_font_size;
        case unit_pt: return length.value * 1.3333333333333333;
        default: return length.value;
    }
}

void specified_style::compute(computed_style* out) const {
    out->display = display;
    out->position = position;
    out->background_color = background_color;
    out->white_space = white_space;
    out->font_weight = font_weight;
    out->font_style = font_style;
    out->font_size = font_size;
    out->text_align = text_align;
    out->text_decoration = text_decoration;
    out->color = color;
    out->list_style_type = list_style_type;
    auto px = [&](css_length length) { return static_cast<float>(resolve_length(length, font_size, root_font_size)); };
    out->top = px(top);
    out->right = px(right);
    out->bottom = px(bottom);
    out->left = px(left);
    out->margin_top = px(margin_top);
    out->margin_right = px(margin_right);
    out->margin_bottom = px(margin_bottom);
    out->margin_left = px(margin_left);
    out->padding_top = px(padding_top);
    out->padding_right = px(padding_right);
    out->padding_bottom = px(padding_bottom);
    out->padding_left = px(padding_left);
    for (int side = 0; side < 4; ++side) {
        out->border_style[side] = border_style[side];
        out->border_width[side] = px(border_width[side]);
        // The marker is replaced only now, so an unset border follows the element's final text
        // colour.
        out->border_color[side] = border_color[side] == unset_border_color ? color : border_color[side];
        out->border_radius[side] = px(border_radius[side]);
    }
    // Line height inherits with its unit: 1em from a 16 px parent becomes 32 px in a 32 px child.
    out->line_height = px(line_height);
    // An auto size writes nothing, so the value already in `out` stands.
    if (width.value != auto_length.value) out->width = resolve_length(width, font_size, root_font_size);
    if (height.value != auto_length.value) out->height = resolve_length(height, font_size, root_font_size);
    out->face = face;
}

}  // namespace minihtml
