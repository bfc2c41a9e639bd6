// What each CSS property does to an element's specified style.

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "html/css_color.h"
#include "html/css_value.h"
#include "html/css_variables.h"
#include "html/specified_style.h"

using minihtml::computed_style;
using minihtml::css_length;
using minihtml::specified_style;

namespace {

using value_list = std::vector<css_value>;

// Looks at the value itself only. In rgba(var(--c), 0.5) the reference sits inside another
// function's arguments, so this is false and the colour evaluator, which is handed the variables,
// has to deal with it.
bool is_var(css_value const& v) { return v.kind == css_value_function && v.function_name == "var"; }

// Quoted strings and "#" texts reach here as text values too, so they pass as keywords; the
// comparison with known words that follows is what turns them away.
bool is_keyword(value_list const& values) { return values.size() == 1 && values[0].kind == css_value_text; }

// 1 to n values, each of a kind in the set.
bool value_list_fits(value_list const& values, size_t n, uint32_t kinds) {
    // Refusing an empty list matters beyond the count: value_for_side subtracts one from the size,
    // so zero values would index far outside its table.
    if (values.empty() || values.size() > n) return false;
    return std::all_of(values.begin(), values.end(), [&](css_value const& v) { return (v.kind & kinds) != 0; });
}

// Kinds are tested with a bitwise and, so a set of acceptable kinds is written as the or of its
// members.
constexpr uint32_t length_kinds = css_value_number | css_value_dimension;
constexpr uint32_t color_kinds = css_value_text | css_value_function;

// A number without a unit counts as pixels: "margin: 4" gives the same length as "margin: 4px".
css_length length_of(css_value const& v) {
    return css_length{v.number, v.kind == css_value_dimension ? v.unit : uint32_t(minihtml::unit_px)};
}

// Accepts exactly one number or dimension. On any other list `out` is untouched, which lets
// apply_property pass a style field directly and keep the earlier declaration's value when this
// one does not fit.
bool read_length(value_list const& values, css_length* out) {
    if (!value_list_fits(values, 1, length_kinds)) return false;
    *out = length_of(values[0]);
    return true;
}

// The colour goes through a local first, so a failed evaluation leaves `target` as it was.
// Evaluation starts at depth 0, since this is the outermost value of the nesting that the
// evaluator limits.
bool evaluate_packed_color(css_value const& v, css_variables const* variables, uint32_t* target) {
    color c;
    if (!evaluate_css_color(v, variables, &c, 0)) return false;
    *target = pack_argb(c);
    return true;
}

// Which value of one to four sets side i (top, right, bottom, left).
size_t value_for_side(size_t count, int side) {
    // Rows are indexed by count minus one, columns by side. For "1px 2px 3px" the row is {0, 1, 2,
    // 1}: top 1px, right 2px, bottom 3px, and left takes the second value again, 2px. `count` must
    // be 1 to 4.
    static constexpr size_t pick[4][4] = {{0, 0, 0, 0}, {0, 1, 0, 1}, {0, 1, 2, 1}, {0, 1, 2, 3}};
    return pick[count - 1][side];
}

// Calls `set` once for each side with the value chosen for it, so a lone value is handled four
// times. The caller must have checked that there are one to four values, and the targets must
// stand in the order top, right, bottom, left.
template <class T, class F>
void expand_four(value_list const& values, T* const (&targets)[4], F set) {
    for (int side = 0; side < 4; ++side) set(values[value_for_side(values.size(), side)], targets[side]);
}

void expand_box_lengths(value_list const& values, css_length* const (&targets)[4]) {
    expand_four(values, targets, [](css_value const& v, css_length* t) { *t = length_of(v); });
}

// Only "none" and "solid" are known; any other value leaves the side's style alone. With "solid
// dashed", top and bottom become solid while right and left keep what they had.
void parse_border_style(css_value const& v, uint32_t* target) {
    if (v.kind != css_value_text) return;
    if (v.text == "none") *target = minihtml::border_none;
    if (v.text == "solid") *target = minihtml::border_solid;
}

void expand_border_styles(value_list const& values, uint32_t* const (&targets)[4]) {
    expand_four(values, targets, [](css_value const& v, uint32_t* t) { parse_border_style(v, t); });
}

// Each side is evaluated on its own and failures are not reported. If the second of two colours
// cannot be evaluated, top and bottom change and right and left keep their colour.
void expand_box_colors(value_list const& values, css_variables const* variables, uint32_t* const (&targets)[4]) {
    expand_four(values, targets, [&](css_value const& v, uint32_t* t) { evaluate_packed_color(v, variables, t); });
}

// A keyword's code from a table; false for a keyword not in it.
struct keyword_code {
    char const* keyword;
    uint32_t code;
};

template <size_t N>
bool read_keyword(value_list const& values, keyword_code const (&table)[N], uint32_t* target) {
    // The target is written only on a match, so an unknown keyword, or more than one value, keeps
    // the style set by an earlier declaration.
    if (!is_keyword(values)) return false;
    for (keyword_code const& k : table) {
        if (values[0].text == k.keyword) {
            *target = k.code;
            return true;
        }
    }
    return false;
}

keyword_code const display_keywords[] = {
    {"inline", minihtml::display_inline},
    {"inline-block", minihtml::display_inline_block},
    {"block", minihtml::display_block},
    {"list-item", minihtml::display_list_item},
    {"none", minihtml::display_none},
};
keyword_code const white_space_keywords[] = {
    {"normal", minihtml::white_space_normal},
    {"nowrap", minihtml::white_space_nowrap},
    {"pre", minihtml::white_space_pre},
    {"pre-wrap", minihtml::white_space_pre_wrap},
};
keyword_code const text_align_keywords[] = {
    {"left", minihtml::text_align_left},
    {"right", minihtml::text_align_right},
    {"center", minihtml::text_align_center},
};
keyword_code const position_keywords[] = {
    {"static", minihtml::position_static},
    {"relative", minihtml::position_relative},
};

// A keyword that sets 1 when it is `one` and 0 for any other.
void read_flag(value_list const& values, char const* one, uint32_t* target) {
    // A number is not a keyword: it leaves the flag as it was instead of clearing it.
    if (is_keyword(values)) *target = values[0].text == one ? 1 : 0;
}

// The offsets, margins and paddings: one length each.
struct box_length {
    char const* name;
    // Member pointers tie the length a declaration sets to the computed float that `inherit`
    // copies from the parent, so a single table serves both apply_property and apply_inherit.
    css_length specified_style::*field;
    float computed_style::*computed;
};

// The names do double duty: they are matched whole for a single property, and by prefix when
// "margin" or "padding" is inherited. An entry added with either prefix would therefore be
// inherited along with that shorthand.
box_length const box_lengths[] = {
    {"top", &specified_style::top, &computed_style::top},
    {"right", &specified_style::right, &computed_style::right},
    {"bottom", &specified_style::bottom, &computed_style::bottom},
    {"left", &specified_style::left, &computed_style::left},
    {"margin-top", &specified_style::margin_top, &computed_style::margin_top},
    {"margin-right", &specified_style::margin_right, &computed_style::margin_right},
    {"margin-bottom", &specified_style::margin_bottom, &computed_style::margin_bottom},
    {"margin-left", &specified_style::margin_left, &computed_style::margin_left},
    {"padding-top", &specified_style::padding_top, &computed_style::padding_top},
    {"padding-right", &specified_style::padding_right, &computed_style::padding_right},
    {"padding-bottom", &specified_style::padding_bottom, &computed_style::padding_bottom},
    {"padding-left", &specified_style::padding_left, &computed_style::padding_left},
};

// Matches the whole name, so the shorthands "margin" and "padding" give null here and are handled
// by later branches.
box_length const* find_box_length(substring name) {
    for (box_length const& b : box_lengths) {
        if (name == b.name) return &b;
    }
    return nullptr;
}

// The order is the index order of the border_style, border_width and border_color arrays and of
// the columns in value_for_side; all of them must change together.
char const* const side_names[4] = {"top", "right", "bottom", "left"};
// Clockwise from the top left, in the index order of border_radius. This lets border-radius share
// the expansion for sides: with two values, the first sets top-left and bottom-right, the second
// the other two corners.
char const* const corner_names[4] = {"top-left", "top-right", "bottom-right", "bottom-left"};

// "border-<side>-<part>": the side, or -1.
int find_side_property(substring name, char const* part) {
    for (int side = 0; side < 4; ++side) {
        // The side returned may be 0 for top, so callers must test for >= 0 and not for truth.
        if (name == "border-" + std::string(side_names[side]) + "-" + part) return side;
    }
    return -1;
}

// "border" is every side (4), "border-<side>" one side, else -1.
int find_border_shorthand(substring name) {
    // The 4 stands for all sides and is not an array index; callers loop over the sides and
    // compare.
    if (name == "border") return 4;
    for (int side = 0; side < 4; ++side) {
        if (name == "border-" + std::string(side_names[side])) return side;
    }
    return -1;
}

int find_corner(substring name) {
    for (int corner = 0; corner < 4; ++corner) {
        if (name == "border-" + std::string(corner_names[corner]) + "-radius") return corner;
    }
    return -1;
}

// Turns a computed value, a plain float of pixels, back into a specified length.
css_length px(float value) { return css_length{value, minihtml::unit_px}; }

void inherit_border_side(computed_style const& pc, specified_style* s, int side) {
    s->border_style[side] = pc.border_style[side];
    s->border_width[side] = px(pc.border_width[side]);
    s->border_color[side] = pc.border_color[side];
}

// `inherit`: the parent's value.
void apply_inherit(substring name, specified_style const& p, computed_style const& pc, specified_style* s) {
    // The first three properties are copied from the parent's specified style, the others from its
    // computed style. A line-height taken this way keeps its unit, so 1.5em stays 1.5em instead of
    // turning into the parent's pixel value. A name that no branch knows changes nothing.
    if (name == "font-family") {
        s->font_family = p.font_family;
    } else if (name == "list-style-type") {
        s->list_style_type = p.list_style_type;
    } else if (name == "line-height") {
        s->line_height = p.line_height;
    } else if (name == "font-size") {
        s->font_size = pc.font_size;
    } else if (name == "font-weight") {
        s->font_weight = pc.font_weight;
    } else if (name == "font-style") {
        s->font_style = pc.font_style;
    } else if (name == "color") {
        s->color = pc.color;
    } else if (name == "background-color") {
        s->background_color = pc.background_color;
    } else if (name == "white-space") {
        s->white_space = pc.white_space;
    } else if (name == "text-align") {
        s->text_align = pc.text_align;
    } else if (name == "text-decoration") {
        s->text_decoration = pc.text_decoration;
    } else if (name == "display") {
        s->display = pc.display;
    } else if (name == "position") {
        s->position = pc.position;
    } else if (box_length const* b = find_box_length(name)) {
        // The arrow to `field` binds tighter than the member pointer operator, so this reads as
        // s->*(b->field), and likewise for `computed`.
        s->*b->field = px(pc.*b->computed);
    } else if (name == "margin" || name == "padding") {
        for (box_length const& b : box_lengths) {
            // The property name is the prefix: "margin" picks the four margin entries and skips
            // the offsets and paddings.
            if (substring(b.name).begins_with(name)) s->*b.field = px(pc.*b.computed);
        }
    } else if (int side = find_side_property(name, "style"); side >= 0) {
        s->border_style[side] = pc.border_style[side];
    } else if (int side = find_side_property(name, "width"); side >= 0) {
        s->border_width[side] = px(pc.border_width[side]);
    } else if (int side = find_side_property(name, "color"); side >= 0) {
        s->border_color[side] = pc.border_color[side];
    } else if (name == "border-style" || name == "border-width" || name == "border-color") {
        for (int side = 0; side < 4; ++side) {
            if (name == "border-style") s->border_style[side] = pc.border_style[side];
            if (name == "border-width") s->border_width[side] = px(pc.border_width[side]);
            if (name == "border-color") s->border_color[side] = pc.border_color[side];
        }
    } else if (int sides = find_border_shorthand(name); sides >= 0) {
        for (int side = 0; side < 4; ++side) {
            // For "border" all four sides are copied; for "border-left" `sides` is 3 and only that
            // side is.
            if (sides == 4 || sides == side) inherit_border_side(pc, s, side);
        }
    } else if (int corner = find_corner(name); corner >= 0) {
        s->border_radius[corner] = px(pc.border_radius[corner]);
    } else if (name == "border-radius") {
        for (int corner = 0; corner < 4; ++corner) s->border_radius[corner] = px(pc.border_radius[corner]);
    } else if (name == "width") {
        s->width = css_length{pc.width, minihtml::unit_px};
    } else if (name == "height") {
        s->height = css_length{pc.height, minihtml::unit_px};
    }
}

// border, border-top ...: a width, then optionally a style, then a colour.
void apply_border_shorthand(value_list const& values, int sides, css_variables const* variables,
                            specified_style* s) {
    // The order of the parts is fixed: "solid 1px red" fails on its first value and changes
    // nothing. All checks and the colour evaluation come before the first write, so a declaration
    // that fails leaves every side intact.
    if (values.empty() || values.size() > 3 || values[0].kind != css_value_dimension) return;
    uint32_t style = minihtml::border_none;
    if (values.size() >= 2) {
        if (values[1].kind != css_value_text) return;
        if (values[1].text == "solid") {
            style = minihtml::border_solid;
        } else if (values[1].text != "none") {
            return;
        }
    }
    uint32_t colour = 0;
    // The colour is evaluated once, before the loop, and a failure drops the whole shorthand, its
    // width and style included.
    if (values.size() == 3 && !evaluate_packed_color(values[2], variables, &colour)) return;
    for (int side = 0; side < 4; ++side) {
        if (sides != 4 && sides != side) continue;
        s->border_width[side] = length_of(values[0]);
        // Parts left out keep their earlier values rather than being reset: "border: 2px" after
        // "border: 1px solid red" changes only the width.
        if (values.size() >= 2) s->border_style[side] = style;
        if (values.size() == 3) s->border_color[side] = colour;
    }
}

void set_font_size(value_list const& values, specified_style const& p, computed_style const& pc,
                   specified_style* s) {
    // Font sizes are resolved to pixels right here, unlike other lengths, which are stored with
    // their unit.
    css_length size;
    if (!read_length(values, &size)) return;
    double px_size = size.value;
    // An em is relative to the parent's computed font size, not the element's own: 1.5em under a
    // 16px parent gives 24px. A size already in pixels passes through these tests unchanged.
    if (size.unit == minihtml::unit_em) px_size = size.value * pc.font_size;
    if (size.unit == minihtml::unit_rem) px_size = size.value * p.root_font_size;
    // A point is 1/72 inch and a CSS pixel 1/96 inch, so the factor is 96/72: 12pt becomes 16px.
    if (size.unit == minihtml::unit_pt) px_size = size.value * 1.3333333333333333;
    s->font_size = static_cast<float>(px_size);
}

// Matches the reference to an array of four constant pointers that the expand functions take; the
// array length is part of the type, so a list of any other size does not compile.
template <class T>
using four = T* const[4];

void apply_property(substring name, value_list const& values, specified_style const& p, computed_style const& pc,
                    specified_style* s, css_variables const* variables) {
    // The targets of the shorthands, listed in the order the expansion relies on: top, right,
    // bottom, left for sides, and clockwise from the top left for radii. Swapping two entries
    // would send values to the wrong side without any error.
    four<css_length> margins = {&s->margin_top, &s->margin_right, &s->margin_bottom, &s->margin_left};
    four<css_length> paddings = {&s->padding_top, &s->padding_right, &s->padding_bottom, &s->padding_left};
    four<css_length> widths = {&s->border_width[0], &s->border_width[1], &s->border_width[2], &s->border_width[3]};
    four<css_length> radii = {&s->border_radius[0], &s->border_radius[1], &s->border_radius[2], &s->border_radius[3]};
    four<uint32_t> styles = {&s->border_style[0], &s->border_style[1], &s->border_style[2], &s->border_style[3]};
    four<uint32_t> colours = {&s->border_color[0], &s->border_color[1], &s->border_color[2], &s->border_color[3]};

    if (name == "font-family") {
        if (!value_list_fits(values, 20, css_value_text)) return;
        // The old names are cleared only once the new list has been accepted, so a list with a
        // non-text value or more than 20 names keeps the earlier families.
        s->font_family.clear();
        for (css_value const& v : values) s->font_family.push_back(v.text);
    } else if (name == "font-size") {
        set_font_size(values, p, pc, s);
    } else if (name == "font-weight") {
        read_flag(values, "bold", &s->font_weight);
    } else if (name == "font-style") {
        read_flag(values, "italic", &s->font_style);
    } else if (name == "text-decoration") {
        read_flag(values, "underline", &s->text_decoration);
    } else if (name == "color" || name == "background-color") {
        if (!value_list_fits(values, 1, color_kinds)) return;
        evaluate_packed_color(values[0], variables, name == "color" ? &s->color : &s->background_color);
    } else if (name == "white-space") {
        read_keyword(values, white_space_keywords, &s->white_space);
    } else if (name == "text-align") {
        read_keyword(values, text_align_keywords, &s->text_align);
    } else if (name == "display") {
        read_keyword(values, display_keywords, &s->display);
    } else if (name == "position") {
        read_keyword(values, position_keywords, &s->position);
    } else if (name == "list-style-type") {
        if (!is_keyword(values)) return;
        // Unlike the table-driven keywords, a word that is neither "circle" nor "square" still
        // writes the field, as disc.
        s->list_style_type = values[0].text == "circle"   ? minihtml::list_style_circle
                             : values[0].text == "square" ? minihtml::list_style_square
                                                          : minihtml::list_style_disc;
    } else if (box_length const* b = find_box_length(name)) {
        read_length(values, &(s->*b->field));
    } else if (name == "margin" || name == "padding" || name == "border-width" || name == "border-radius") {
        // This check is what keeps value_for_side within its table. One unsuitable value refuses
        // the whole list, so no side is changed.
        if (!value_list_fits(values, 4, length_kinds)) return;
        expand_box_lengths(values, name == "margin"    ? margins
                                   : name == "padding" ? paddings
                                   : name == "border-width" ? widths
                                                            : radii);
    } else if (int side = find_side_property(name, "style"); side >= 0) {
        if (is_keyword(values)) parse_border_style(values[0], &s->border_style[side]);
    } else if (int side = find_side_property(name, "width"); side >= 0) {
        read_length(values, &s->border_width[side]);
    } else if (int side = find_side_property(name, "color"); side >= 0) {
        if (value_list_fits(values, 1, color_kinds)) {
            evaluate_packed_color(values[0], variables, &s->border_color[side]);
        }
    } else if (name == "border-style") {
        if (value_list_fits(values, 4, css_value_text)) expand_border_styles(values, styles);
    } else if (name == "border-color") {
        if (value_list_fits(values, 4, color_kinds)) expand_box_colors(values, variables, colours);
    } else if (int corner = find_corner(name); corner >= 0) {
        read_length(values, &s->border_radius[corner]);
    } else if (int sides = find_border_shorthand(name); sides >= 0) {
        apply_border_shorthand(values, sides, variables, s);
    } else if (name == "line-height") {
        read_length(values, &s->line_height);
    } else if (name == "width") {
        read_length(values, &s->width);
    } else if (name == "height") {
        read_length(values, &s->height);
    }
}

}  // namespace

// Settles the value list first, replacing top-level var() references, then hands it to
// apply_inherit or apply_property. `style` is updated in place, so declarations must be applied
// from lowest to highest priority, each overwriting what it validly sets.
void css_declaration::apply(specified_style const& parent, computed_style const& parent_computed,
                            specified_style* style, css_variables* variables, css_variable_undo* undo) const {
    // var() is substituted one level deep; a sole reference to nothing
    // leaves the declaration without effect.
    value_list const* list = &values;
    // Declared outside the branch because `list` may point to it until the end of the method.
    value_list substituted;
    if (std::any_of(values.begin(), values.end(), is_var)) {
        if (values.size() == 1) {
            list = resolve_var(values[0], *variables);
            if (!list) return;
        } else {
            // A variable may bring several values. "padding: 4px var(--gap)" with --gap holding
            // "8px 2px" becomes three values: top 4px, right 8px, bottom 2px, left 8px. References
            // that resolve to nothing are dropped, and if that empties the list, the property's
            // own checks refuse it.
            for (css_value const& v : values) {
                if (!is_var(v)) {
                    substituted.push_back(v);
                } else if (value_list const* target = resolve_var(v, *variables)) {
                    substituted.insert(substituted.end(), target->begin(), target->end());
                }
            }
            list = &substituted;
        }
    }
    // Counts only as the sole value. Returning here keeps the inherit marker away from the
    // property readers, which expect texts, numbers, dimensions or functions.
    if (list->size() == 1 && (*list)[0].kind == css_value_inherit) {
        apply_inherit(name, parent, parent_computed, style);
        return;
    }
    apply_property(name, *list, parent, parent_computed, style, variables);
    // Custom properties match no name in apply_property, so this is their whole effect. What is
    // passed on is the declaration itself, not the substituted list, so it has to outlive its use
    // in the variables. The early returns above skip this step.
    if (name.begins_with("--")) undo->set(variables, this);
}
