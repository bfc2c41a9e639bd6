/*
 * Turns parsed CSS values and colour texts into colours. evaluate_css_color sends plain text to
 * the text parser and functions to evaluate_function, which handles variables, the rgb, hsl and
 * hwb forms, and color() with its chain of adjusters. Nested colours come back through
 * evaluate_css_color one level deeper, so recursion is bounded. The parsers and evaluators here
 * report failure by returning false and write their result only once the whole input has been
 * accepted.
 */
#include "html/css_color.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string_view>

#include "render/color_contrast.h"
#include "render/color_models.h"
#include "render/color_text.h"
#include "html/rgba_to_argb_word.h"

namespace {

// The tables of these must be sorted by name without regard to case, since find_name searches them
// by halving. rgb holds red in bits 16 to 23 and blue in the low byte.
struct named_color {
    char const* name;
    uint32_t rgb;
};

named_color const css_color_names[] = {
#include "html/css_color_names.inc"
};

named_color const theme_color_names[] = {
#include "html/theme_color_names.inc"
};

// Bounds nesting and also ends cycles, such as a variable whose value is a var() of itself.
constexpr int max_depth = 32;

// Steps 3 to 5 of reading a name: at most 32 bytes, blanks dropped when
// there is a space, then a case-blind binary search.
template <size_t N>
bool find_name(named_color const (&table)[N], substring text, uint32_t* rgb) {
    // Also keeps the copy below within compact. The length is taken before blanks are dropped, so
    // a 33-byte name fails even if it would shrink to fit.
    if (text.length() > 32) return false;
    char compact[32];
    substring key = text;
    // "Light Blue" is looked up as "LightBlue". A text with tabs but no space is searched as it
    // stands.
    if (text.find(' ')) {
        size_t n = 0;
        for (char c : std::string_view(text.begin, text.length())) {
            if (c != ' ' && c != '\t') compact[n++] = c;
        }
        key = substring(compact, compact + n);
    }
    auto const* found = std::lower_bound(std::begin(table), std::end(table), key, [](named_color const& e, substring k) {
        return substring(e.name).icompare(k) < 0;
    });
    // lower_bound gives the first entry not less than the key, which may be a different name or
    // the end of the table.
    if (found == std::end(table) || substring(found->name).icompare(key) != 0) return false;
    *rgb = found->rgb;
    return true;
}

bool is_percentage(css_value const& v) { return v.kind == css_value_dimension && v.unit == css_percent; }

float clamp01(float x) { return std::clamp(x, 0.0f, 1.0f); }

// The operator of a two-value adjuster group: the first value's text.
bool split_operator(std::vector<css_value> const& group, substring* op, css_value const** operand) {
    // A lone value has no operator, which apply_operator takes as "replace".
    if (group.size() == 1) {
        *op = substring();
        *operand = &group[0];
        return true;
    }
    if (group.size() != 2 || group[0].kind != css_value_text) return false;
    *op = group[0].text;
    if (op->empty()) *op = substring("?");  // an empty text is an unknown operator, not none
    *operand = &group[1];
    return true;
}

// With x 0.5 and v 0.2, "-" gives 0.3, "+" 0.7, "*" 0.1 and no operator 0.2. An unknown operator
// leaves x as it was. Results are not clamped here; the callers do that.
float apply_operator(substring op, float x, float v) {
    if (op.empty()) return v;
    if (op == "-") return x - v;
    if (op == "+") return x + v;
    if (op == "*") return x * v;
    return x;
}

bool evaluate_at(css_value const& v, css_variables const* variables, color* out, int depth) {
    return evaluate_css_color(v, variables, out, depth + 1);
}

// The group is a colour, a percentage from 0 to 100 and an optional colour space, with rgb as the
// default.
bool blend_adjuster(std::vector<css_value> const& group, bool keep_blended_alpha, css_variables const* variables,
                    color* c, int depth) {
    if (group.size() != 2 && group.size() != 3) return false;
    color other;
    if (!evaluate_at(group[0], variables, &other, depth)) return false;
    if (!is_percentage(group[1]) || group[1].number < 0 || group[1].number > 100) return false;
    float const t = static_cast<float>(group[1].number / 100);
    substring space = "rgb";
    if (group.size() == 3) {
        if (group[2].kind != css_value_text) return false;
        space = group[2].text;
    }
    color mixed;
    if (space == "rgb") {
        mixed = blend(t, *c, other);
    } else if (space == "hsl") {
        mixed = hsl_to_rgb(blend_hsl(t, rgb_to_hsl(*c), rgb_to_hsl(other)));
    } else if (space == "hwb") {
        // hwb keeps its hue in the same first channel as hsl, so the hsl blend serves both.
        mixed = hwb_to_rgb(blend_hsl(t, rgb_to_hwb(*c), rgb_to_hwb(other)));
    } else {
        return false;
    }
    // "blend" mixes only the colour channels and restores the alpha from before; "blenda" keeps
    // the mixed alpha.
    if (!keep_blended_alpha) mixed.a = c->a;
    *c = mixed;
    return true;
}

bool alpha_adjuster(std::vector<css_value> const& group, color* c) {
    substring op;
    css_value const* operand;
    if (!split_operator(group, &op, &operand)) return false;
    float v = 0;
    if (operand->kind == css_value_number) {
        // A plain number can replace, add to or subtract from the alpha, but scaling needs a
        // percentage.
        if (op == "*") return false;
        v = static_cast<float>(operand->number);
    } else if (is_percentage(*operand)) {
        // A percentage is relative to the present alpha: with alpha 0.5, 50% makes v 0.25, so "+"
        // gives 0.75 and "-" gives 0.25.
        v = c->a * static_cast<float>(operand->number) / 100;
    }
    // For "*" the product is already in v; applying the operator as well would multiply by the
    // alpha twice.
    c->a = clamp01(op == "*" ? v : apply_operator(op, c->a, v));
    return true;
}

// The group is a background colour and an optional ratio from 1 to 21, which is 4.5 when left out.
bool min_contrast_adjuster(std::vector<css_value> const& group, css_variables const* variables, color* c,
                           int depth) {
    if (group.empty() || group.size() > 2) return false;
    color background;
    if (!evaluate_at(group[0], variables, &background, depth)) return false;
    float ratio = 4.5f;
    if (group.size() == 2) {
        if (group[1].kind != css_value_number || group[1].number < 1 || group[1].number > 21) return false;
        ratio = static_cast<float>(group[1].number);
    }
    *c = min_contrast(*c, background, ratio);
    return true;
}

// Which channel of which model an adjuster name changes: 1 and 2 of HSL,
// 1 and 2 of HWB.
bool channel_adjuster(substring name, std::vector<css_value> const& group, color* c) {
    bool const hsl = name == "saturation" || name == "s" || name == "lightness" || name == "l";
    bool const hwb = name == "whiteness" || name == "w" || name == "blackness" || name == "b";
    if (!hsl && !hwb) return false;
    // Saturation and whiteness sit in the g field of the converted colour, lightness and blackness
    // in b; r holds the hue, which no adjuster here changes directly.
    bool const second = name == "lightness" || name == "l" || name == "blackness" || name == "b";
    color model = hsl ? rgb_to_hsl(*c) : rgb_to_hwb(*c);
    if (!apply_channel_adjuster(group, second ? &model.b : &model.g)) return false;
    *c = hsl ? hsl_to_rgb(model) : hwb_to_rgb(model);
    return true;
}

bool apply_adjuster(css_value const& adjuster, css_variables const* variables, color* c, int depth) {
    // arguments holds the comma-separated groups, each a list of values, so an adjuster with a
    // comma in it is refused.
    if (adjuster.kind != css_value_function || adjuster.arguments.size() != 1) return false;
    substring const name = adjuster.function_name;
    auto const& group = adjuster.arguments[0];
    // Returns directly, so this result does not go through the quantizing step that the other
    // adjusters share.
    if (name == "min-contrast") return min_contrast_adjuster(group, variables, c, depth);
    bool ok;
    if (name == "blend" || name == "blenda") {
        ok = blend_adjuster(group, name == "blenda", variables, c, depth);
    } else if (name == "alpha" || name == "a") {
        ok = alpha_adjuster(group, c);
    } else {
        ok = channel_adjuster(name, group, c);
    }
    // Done after each adjuster, not once at the end, so the next one in the chain starts from the
    // quantized colour.
    if (ok) quantize_color(*c);
    return ok;
}

bool evaluate_function(css_value const& f, css_variables const* variables, color* out, int depth) {
    substring const name = f.function_name;
    auto const& args = f.arguments;
    // Reads the first value of an argument without checking, so it may be called only after
    // css_argument_in_range has accepted that argument.
    auto number = [&](size_t i) { return static_cast<float>(args[i][0].number); };
    if (name == "var") {
        if (!variables) return false;
        auto const* values = resolve_var(f, *variables);
        // A variable can hold a list of values; only a single one can be a colour. It is evaluated
        // a level deeper, which is what stops variables that refer to each other.
        if (!values || values->size() != 1) return false;
        return evaluate_at((*values)[0], variables, out, depth);
    }
    if (name == "rgb" || name == "rgba") {
        size_t const n = name == "rgb" ? 3 : 4;
        if (args.size() != n) return false;
        for (size_t i = 0; i < 3; ++i) {
            if (!css_argument_in_range(args[i], 255)) return false;
        }
        if (n == 4 && !css_argument_in_range(args[3], 1)) return false;
        *out = color{number(0) / 255, number(1) / 255, number(2) / 255, n == 4 ? number(3) : 1.0f};
        return true;
    }
    if (name == "hsl" || name == "hsla" || name == "hwb") {
        bool const hwb = name == "hwb";
        // hwb takes its alpha as an optional fourth argument, while hsl must have three arguments
        // and hsla four.
        bool const alpha = name == "hsla" || (hwb && args.size() == 4);
        if (args.size() != (alpha ? 4u : 3u)) return false;
        if (!css_argument_in_range(args[0], 360)) return false;
        for (size_t i = 1; i < 3; ++i) {
            if (!css_argument_in_range(args[i], 100) || !is_percentage_argument(args[i])) return false;
        }
        if (alpha && !css_argument_in_range(args[3], 1)) return false;
        // The model's channels travel in a color as fractions: hsl(180, 50%, 25%) becomes 0.5,
        // 0.5, 0.25 with alpha 1.
        color const model{number(0) / 360, number(1) / 100, number(2) / 100, alpha ? number(3) : 1.0f};
        *out = hwb ? hwb_to_rgb(model) : hsl_to_rgb(model);
        return true;
    }
    if (name == "color") {
        // The first value is the base colour and the rest are adjusters, applied from left to
        // right to a local copy. One bad adjuster fails the whole function and leaves out
        // untouched.
        if (args.size() != 1 || args[0].empty()) return false;
        color c;
        if (!evaluate_at(args[0][0], variables, &c, depth)) return false;
        for (size_t i = 1; i < args[0].size(); ++i) {
            if (!apply_adjuster(args[0][i], variables, &c, depth)) return false;
        }
        *out = c;
        return true;
    }
    return false;
}

}  // namespace

bool evaluate_css_color(css_value const& value, css_variables const* variables, color* out, int depth) {
    // A value at depth 32 is still evaluated; one at 33 fails, and the failure passes up through
    // every enclosing function.
    if (depth > max_depth) return false;
    if (value.kind == css_value_text) return value.text_color(out);
    if (value.kind == css_value_function) return evaluate_function(value, variables, out, depth);
    return false;
}

// Accepts 3, 4, 6 or 8 digits after the '#' and gives a word with alpha in the top byte, then red,
// green and blue. CSS writes alpha last, so each form is rearranged into eight digits before
// conversion.
bool parse_hex_color(substring text, uint32_t* out) {
    unsigned long const n = text.length();
    if (n == 0 || text.begin[0] != '#' || (n != 4 && n != 5 && n != 7 && n != 9)) return false;
    char const* d = text.begin + 1;
    // strtoul alone would skip blanks, take a sign and stop early, making
    // colours of "# ff", "#-12" and "#ggg".
    if (!std::all_of(d, text.end, [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); })) return false;
    char argb[9];
    switch (n) {
        case 4: {
            // Each digit is doubled and the alpha is opaque: "#1af" becomes "ff11aaff".
            char const form[8] = {'f', 'f', d[0], d[0], d[1], d[1], d[2], d[2]};
            std::memcpy(argb, form, 8);
            break;
        }
        case 5: {
            // The fourth digit is the alpha and moves to the front: "#1af8" becomes "8811aaff".
            char const form[8] = {d[3], d[3], d[0], d[0], d[1], d[1], d[2], d[2]};
            std::memcpy(argb, form, 8);
            break;
        }
        case 7:
            argb[0] = argb[1] = 'f';
            std::memcpy(argb + 2, d, 6);
            break;
        // Only length 9 gets here: "#11223380" becomes "80112233".
        default:
            argb[0] = d[6];
            argb[1] = d[7];
            std::memcpy(argb + 2, d, 6);
            break;
    }
    argb[8] = 0;
    *out = static_cast<uint32_t>(std::strtoul(argb, nullptr, 16));
    return true;
}

bool parse_css_color_text(substring text, color* out) {
    // A text that starts with '#' is hex or nothing; it is never looked up as a name.
    if (!text.empty() && text.begin[0] == '#') {
        uint32_t argb;
        if (!parse_hex_color(text, &argb)) return false;
        *out = to_rgba_floats(argb);
        return true;
    }
    if (text == "transparent") {
        *out = color{0, 0, 0, 0};
        return true;
    }
    // The table's red and blue trade places for from_rgba32, which takes red in the low byte:
    // 0x1a2b3c becomes 0xff3c2b1a.
    uint32_t rgb;
    if (!find_name(css_color_names, text, &rgb)) return false;
    *out = color::from_rgba32(0xff000000u | (rgb >> 16 & 0xff) | (rgb & 0xff00) | (rgb & 0xff) << 16);
    return true;
}

// Looks names up in the theme's table, not the CSS one, and returns a packed word with red in the
// low byte. Hex input therefore has red and blue swapped while alpha and green stay: "#1a2b3c" is
// read as 0xff1a2b3c and returned as 0xff3c2b1a.
bool parse_color_name(substring text, uint32_t* out) {
    uint32_t rgb;
    if (!text.empty() && text.begin[0] == '#') {
        if (!parse_hex_color(text, &rgb)) return false;
        *out = (rgb & 0xff00ff00u) | (rgb >> 16 & 0xff) | (rgb & 0xff) << 16;
        return true;
    }
    if (!find_name(theme_color_names, text, &rgb)) return false;
    *out = 0xff000000u | (rgb >> 16 & 0xff) | (rgb & 0xff00) | (rgb & 0xff) << 16;
    return true;
}

uint32_t pack_argb(color c) { return rgba_to_argb_word(c); }

// Both ends of the range are allowed. The unit is not looked at, so callers that need a percentage
// must also ask is_percentage_argument.
bool css_argument_in_range(std::vector<css_value> const& group, double max) {
    if (group.size() != 1) return false;
    css_value const& v = group[0];
    if (v.kind != css_value_number && v.kind != css_value_dimension) return false;
    return v.number >= 0 && v.number <= max;
}

bool is_percentage_argument(std::vector<css_value> const& group) { return group.size() == 1 && is_percentage(group[0]); }

// x is a fraction from 0 to 1 and stays one through the clamp. With x 0.4, "+ 20%" gives 0.6, "*
// 50%" gives 0.2 and a lone 20% gives 0.2. Plain numbers are refused, and x is then unchanged.
bool apply_channel_adjuster(std::vector<css_value> const& group, float* x) {
    substring op;
    css_value const* operand;
    if (!split_operator(group, &op, &operand)) return false;
    if (operand->kind == css_value_number) return false;
    float const v = is_percentage(*operand) ? static_cast<float>(operand->number) / 100 : 0.0f;
    *x = clamp01(apply_operator(op, *x, v));
    return true;
}

// Takes exactly one argument of one text value, so a var() with a fallback gives null, as does an
// unknown name. The result points into the declaration found and must not be used once that is
// gone.
std::vector<css_value> const* resolve_var(css_value const& function, css_variables const& variables) {
    if (function.arguments.size() != 1 || function.arguments[0].size() != 1) return nullptr;
    css_value const& name = function.arguments[0][0];
    if (name.kind != css_value_text) return nullptr;
    css_declaration const* declaration = variables.find(name.text);
    return declaration ? &declaration->values : nullptr;
}
