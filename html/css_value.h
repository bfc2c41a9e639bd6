#pragma once
// css_value: one CSS component value, with nested functions. Texts and
// names view the source text, which must outlive the values.

#include <cstdint>
#include <vector>

#include "core/substring.h"
#include "render/color.h"

enum css_value_kind : uint32_t {
    css_value_number = 1,
    css_value_dimension = 2,
    css_value_text = 4,
    css_value_function = 8,
    css_value_inherit = 16,
};

enum css_unit : uint32_t { css_px = 0, css_em = 1, css_rem = 2, css_pt = 3, css_percent = 4 };

// The colour cache of a text value.
enum css_color_state : uint32_t { css_color_untried = 0, css_color_valid = 1, css_color_invalid = 2 };

struct css_value {
    uint32_t kind = css_value_text;
    double number = 0;
    uint32_t unit = 0;
    // Identifiers, strings, and hashes with their '#'.
    substring text;
    substring function_name;
    // One group per comma-separated argument.
    std::vector<std::vector<css_value>> arguments;
    // The colour a text names, once css_value::text_color has tried it.
    mutable uint32_t color_state = css_color_untried;
    mutable color cached_color;

    // Any unit but "px", "em", "pt" and "rem" (compared exactly) is px.
    void set_dimension(substring unit_text, double value);
    // The colour a text value names (parse_css_color_text), parsed once.
    bool text_color(color* out) const;
};

class css_variables;
class css_variable_undo;
namespace minihtml {
struct computed_style;
struct specified_style;
}  // namespace minihtml

struct css_declaration {
    substring name;
    std::vector<css_value> values;

    // Writes the declared value into the element's style S, after var()
    // substitution and `inherit` (from P and PC); a custom property is set
    // in the variables. A value that does not fit changes nothing.
    void apply(minihtml::specified_style const& parent, minihtml::computed_style const& parent_computed,
               minihtml::specified_style* style, css_variables* variables, css_variable_undo* undo) const;
};

// The text as a double read in the classic locale; 0 when it does not read.
double parse_css_number(substring text);
