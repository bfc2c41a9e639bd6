/*
 * Converts colour modifiers between theme text and a list of adjustments. Reading splits the text
 * into CSS component values and turns each function into one adjustment, all or nothing. Printing
 * walks the list and writes one fixed spelling, with short function names and whole percentages,
 * which the reader accepts again. The conversions to and from value are thin layers over these
 * two.
 */
#include "ui/theme/color_modifier_text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "html/css_color.h"
#include "html/css_parser.h"
#include "render/color_text.h"

namespace {

bool is_percentage(css_value const& v) { return v.kind == css_value_dimension && v.unit == css_percent; }

// s(), l(): [sign] percentage.
bool read_channel_adjustment(std::vector<css_value> const& group, color_adjustment* out) {
    // One value alone sets the channel; two are a sign and an amount. "+ 10%" adds 0.1. The space
    // matters: CSS reads "-10%" as a single negative percentage, so it becomes a set, clamped to
    // 0.
    if (group.empty() || group.size() > 2) return false;
    out->operation = color_adjustment::set;
    if (group.size() == 2) {
        css_value const& sign = group[0];
        if (sign.kind != css_value_text) return false;
        if (sign.text == "+") {
            out->operation = color_adjustment::add;
        } else if (sign.text == "-") {
            out->operation = color_adjustment::subtract;
        } else if (sign.text == "*") {
            out->operation = color_adjustment::multiply;
        } else {
            return false;
        }
    }
    css_value const& amount = group.back();
    if (!is_percentage(amount)) return false;
    // NaN cannot come from the tokenizer's digits, so the clamp holds.
    out->amount = std::clamp(static_cast<float>(amount.number / 100), 0.0f, 1.0f);
    return true;
}

// blend(): colour, percentage in 0..100, [rgb | hsl | hwb].
bool read_blend(std::vector<css_value> const& group, css_variables const* variables, color_adjustment* out) {
    if (group.size() < 2 || group.size() > 3) return false;
    if (!evaluate_css_color(group[0], variables, &out->blend_color, 0)) return false;
    css_value const& amount = group[1];
    // Unlike the channel amounts, a percentage out of range is refused here, not clamped. The
    // negated comparison would refuse NaN too.
    if (!is_percentage(amount) || !(amount.number >= 0 && amount.number <= 100)) return false;
    out->amount = static_cast<float>(amount.number / 100);
    // The default when no space is named; naming "rgb" gives the same result.
    out->space = color_adjustment::rgb;
    if (group.size() == 3) {
        css_value const& space = group[2];
        if (space.kind != css_value_text) return false;
        if (space.text == "hsl") {
            out->space = color_adjustment::hsl;
        } else if (space.text == "hwb") {
            out->space = color_adjustment::hwb;
        } else if (space.text != "rgb") {
            return false;
        }
    }
    return true;
}

bool read_adjustment(css_value const& f, css_variables const* variables, color_adjustment* out) {
    // Anything but a function with exactly one argument group is refused. On a later failure the
    // adjustment may be partly filled, so the caller must discard it.
    if (f.kind != css_value_function || f.arguments.size() != 1) return false;
    substring const name = f.function_name;
    std::vector<css_value> const& group = f.arguments[0];
    if (name == "s" || name == "saturation") {
        out->kind = color_adjustment::saturation;
        return read_channel_adjustment(group, out);
    }
    if (name == "l" || name == "lightness") {
        out->kind = color_adjustment::lightness;
        return read_channel_adjustment(group, out);
    }
    if (name == "blend") {
        out->kind = color_adjustment::blend;
        return read_blend(group, variables, out);
    }
    return false;
}

void append_percentage(float amount, string_buffer* out) {
    char digits[16];
    // Rounds to whole percent, so printing loses fractions: 0.125 is written as "13%" and reads
    // back as 0.13.
    int const n = std::snprintf(digits, sizeof digits, "%d%%", static_cast<int>(std::round(amount * 100)));
    out->append(digits, static_cast<unsigned long>(n));
}

}  // namespace

bool parse_color_modifier(substring text, css_variables const* variables, color_modifier* out,
                          std::vector<css_value>* holder) {
    // Returns before the list is cleared, so an empty text keeps earlier adjustments.
    if (text.empty()) return true;
    out->adjustments.clear();
    css_parser parser;
    parser.begin(text.begin, text.end);
    std::vector<css_value> values;
    parser.parse_component_values("", &values);
    bool ok = true;
    for (css_value const& f : values) {
        color_adjustment adjustment;
        if (!read_adjustment(f, variables, &adjustment)) {
            ok = false;
            // One bad function spoils the whole text, so the rest need not be read.
            break;
        }
        out->adjustments.push_back(adjustment);
    }
    // Drops the adjustments read before the bad one, so that no half-read modifier is left. The
    // previous list is already gone by then.
    if (!ok) out->adjustments.clear();
    // Handed over on failure as well. The values are moved out, so this must stay after the loop.
    if (holder) *holder = std::move(values);
    return ok;
}

void print_color_modifier(color_modifier const& modifier, string_buffer* out) {
    for (color_adjustment const& a : modifier.adjustments) {
        // Tests the buffer and not the position in the list, so a modifier can be appended to text
        // the caller has already written.
        if (out->length != 0) *out += ' ';
        if (a.kind == color_adjustment::blend) {
            char hex[16];
            out->append(substring("blend("));
            out->append(substring(format_hex_color(a.blend_color, hex)));
            *out += ' ';
            append_percentage(a.amount, out);
            // The space is written even when it is the default rgb.
            out->append(substring(a.space == color_adjustment::hsl   ? " hsl)"
                                  : a.space == color_adjustment::hwb ? " hwb)"
                                                                     : " rgb)"));
            continue;
        }
        out->append(substring(a.kind == color_adjustment::saturation ? "s(" : "l("));
        switch (a.operation) {
            case color_adjustment::add: out->append(substring("+ ")); break;
            case color_adjustment::subtract: out->append(substring("- ")); break;
            case color_adjustment::multiply: out->append(substring("* ")); break;
            // A set has no sign: a saturation of 0.5 prints as "s(50%)", and as "s(* 50%)" when it
            // multiplies.
            default: break;
        }
        append_percentage(a.amount, out);
        *out += ')';
    }
}

std::string to_string(color_modifier const& modifier) {
    string_buffer text;
    print_color_modifier(modifier, &text);
    return text.str();
}

bool from_value(value const& v, color_modifier* out) {
    // Both failures answer false, but a value of another kind leaves the modifier alone while an
    // unreadable string empties it.
    if (v.kind() != vkSTRING) return false;
    return parse_color_modifier(substring(v.as_string()), nullptr, out);
}

value to_value(color_modifier const& modifier) { return value(to_string(modifier)); }
