#pragma once
// specified_style: the declared values of one element while the cascade
// visits it, lengths still with their units. Inherited fields start as the
// parent's, reset fields at their start values.

#include <cstdint>
#include <limits>
#include <vector>

#include "core/substring.h"
#include "html/computed_style.h"

namespace minihtml {

class font_face;

enum length_unit : uint32_t { unit_px = 0, unit_em = 1, unit_rem = 2, unit_pt = 3, unit_percent = 4 };

struct css_length {
    double value = 0;
    uint32_t unit = unit_px;
    friend bool operator==(css_length const&, css_length const&) = default;
};

inline constexpr css_length auto_length{std::numeric_limits<double>::infinity(), unit_px};
// A border colour that was never set: the text colour is used.
inline constexpr uint32_t unset_border_color = 0x00ffffffu;

struct specified_style {
    // Reset fields.
    uint32_t display = display_inline;
    uint32_t position = position_static;
    uint32_t background_color = 0x00ffffffu;
    // Inherited fields.
    uint32_t white_space = white_space_normal;
    float root_font_size = 16;
    std::vector<substring> font_family;
    uint32_t font_weight = 0;
    uint32_t font_style = 0;
    float font_size = 16;
    uint32_t text_align = text_align_left;
    uint32_t text_decoration = 0;
    uint32_t color = 0xff000000u;
    uint32_t list_style_type = list_style_disc;
    // Reset fields.
    css_length top = auto_length, right = auto_length, bottom = auto_length, left = auto_length;
    css_length margin_top, margin_right, margin_bottom, margin_left;
    css_length padding_top, padding_right, padding_bottom, padding_left;
    uint32_t border_style[4] = {};
    css_length border_width[4];
    uint32_t border_color[4] = {unset_border_color, unset_border_color, unset_border_color, unset_border_color};
    css_length border_radius[4];
    // Inherited.
    css_length line_height{1, unit_em};
    // Reset.
    css_length width = auto_length, height = auto_length;
    // Inherited; replaced when the element's font differs from its parent's.
    font_face* face = nullptr;

    // Sets the reset fields to their start values.
    void reset();
    // Resolves into `out`, whose width and height already hold -1 or the
    // values of an img's attributes.
    void compute(computed_style* out) const;
};

// The base the HTML control passes for the root's parent: black text of
// 16 px on no font face, line height 1 em, every reset field at its start.
inline specified_style initial_root_style() { return specified_style(); }

// px as written, em of the font size, rem of the root's, pt at 4/3 px; a
// percentage counts as that many px.
double resolve_length(css_length length, float font_size, float root_font_size);

}  // namespace minihtml
