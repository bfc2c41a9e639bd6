/*
 * Compiles a single scheme rule into its style record. Most parts are read only if their text is
 * present, so an absent part keeps the default of a fresh RuleStyle, while a colour that is
 * present but does not evaluate becomes all zeros, which `is_set` reports as not set.
 */
#include "tandril/text/syntax/compile_rule.h"

#include <string_view>

namespace {

color evaluated(ColorValue const& text, css_variables const* variables) {
    uint32_t packed = text.to_rgba32(variables);
    return packed == no_color ? color{} : color::from_rgba32(packed);
}

void read_font_style(std::string const& text, RuleStyle* out) {
    // Marked even for "reset" or unknown words, so a rule that asks for plain text differs from
    // one with no font style.
    out->font_style_set = 1;
    if (text == "reset") return;
    size_t start = 0;
    // For "bold italic" the words start at 0 and 5, and the next start, 12, passes the size 11 and
    // ends the loop. Doubled spaces give empty words, which match nothing. The last underline word
    // wins.
    while (start <= text.size()) {
        size_t stop = text.find(' ', start);
        if (stop == std::string::npos) stop = text.size();
        std::string_view const word(text.data() + start, stop - start);
        if (word == "bold") {
            out->bold = 1;
        } else if (word == "italic") {
            out->italic = 1;
        } else if (word == "glow") {
            out->glow = 1;
        } else if (word == "underline") {
            out->underline = underline_plain;
        } else if (word == "squiggly_underline") {
            out->underline = underline_squiggly;
        } else if (word == "stippled_underline") {
            out->underline = underline_stippled;
        }
        start = stop + 1;
    }
}

}  // namespace

void compile_rule(SchemeRule const& rule, css_variables const* variables, bool implicit_selection_foreground,
                  RuleStyle* out) {
    *out = RuleStyle();
    if (!rule.foreground.text.empty()) {
        out->foreground = evaluated(rule.foreground, variables);
        out->foreground_source = rule.foreground.source;
        out->foreground_position = source_location{rule.foreground.line, rule.foreground.column};
    }
    // A gradient needs at least two colours; a shorter list is ignored.
    if (rule.foreground_list.size() >= 2) out->gradient = build_gradient_table(rule.foreground_list, variables);
    if (!rule.selection_foreground.text.empty()) {
        out->selection_foreground = evaluated(rule.selection_foreground, variables);
    }
    if (!rule.background.text.empty()) {
        out->background = evaluated(rule.background, variables);
        foreground_adjusters const adjust = parse_foreground_adjust(rule.foreground_adjust.text);
        out->saturation_op = adjust.saturation_op;
        out->saturation_value = adjust.saturation_value;
        out->lightness_op = adjust.lightness_op;
        out->lightness_value = adjust.lightness_value;
    }
    if (!rule.font_style.text.empty()) read_font_style(rule.font_style.text, out);
    // This runs last because it copies the evaluated foreground. It tests the texts, not the
    // results, so a selection foreground that failed to evaluate is not replaced.
    if (implicit_selection_foreground && !rule.foreground.text.empty() && rule.selection_foreground.text.empty()) {
        out->selection_foreground = out->foreground;
    }
}
