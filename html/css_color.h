#pragma once
// The CSS colour evaluator: colour texts (hex forms, "transparent", the CSS
// names), rgb(), rgba(), hsl(), hsla(), hwb(), var() and color() with its
// chain of adjusters, nested at most 32 deep; and the reader of "#" texts
// and X11-style names that themes use. Nothing is logged: a mismatch is
// false, and callers keep their previous colour.

#include <cstdint>
#include <vector>

#include "core/substring.h"
#include "html/css_value.h"
#include "html/css_variables.h"
#include "render/color.h"

// Callers pass depth 0. `variables` may be null: var() then fails.
bool evaluate_css_color(css_value const& value, css_variables const* variables, color* out, int depth);

// "#" texts, "transparent" and the CSS names, ignoring ASCII case.
bool parse_css_color_text(substring text, color* out);
// 0xAARRGGBB from "#" and 3, 4, 6 or 8 hex digits; anything else fails.
bool parse_hex_color(substring text, uint32_t* out);
// Red in the low byte; names from the X11-style table, opaque.
bool parse_color_name(substring text, uint32_t* out);
// 0xAARRGGBB.
uint32_t pack_argb(color c);

// One number, dimension or percentage in 0..max (its unit not looked at).
bool css_argument_in_range(std::vector<css_value> const& group, double max);
bool is_percentage_argument(std::vector<css_value> const& group);
// [operator] percentage, applied to x and clamped to 0..1.
bool apply_channel_adjuster(std::vector<css_value> const& group, float* x);
// The value list a var() names, or null.
std::vector<css_value> const* resolve_var(css_value const& function, css_variables const& variables);
