/*
 * Orders and compares styles: a merged rule becomes a tuple of its values, which gives the style
 * cache its key order, while resolved styles are compared field by field.
 */
#include "tandril/text/syntax/style.h"

#include "tandril/text/syntax/color_value.h"

namespace {

auto channels(color const& c) { return std::tie(c.r, c.g, c.b, c.a); }

// Holds references into r, so use it only while r lives. A value field left out here would let
// differing rules share one cached style.
auto key_of(RuleStyle const& r) {
    return std::make_tuple(r.gradient.get(), channels(r.foreground), channels(r.selection_foreground),
                           channels(r.background), r.saturation_value, r.lightness_value, r.saturation_op,
                           r.lightness_op, r.font_style_set, r.bold, r.italic, r.glow, r.underline);
}

}  // namespace

bool Style::operator==(Style const& other) const {
    return gradient.get() == other.gradient.get() && same_color(foreground, other.foreground) &&
           same_color(background, other.background) && same_color(decoration, other.decoration) &&
           underline == other.underline && bold == other.bold && italic == other.italic && glow == other.glow;
}

bool rule_style_less::operator()(RuleStyle const& a, RuleStyle const& b) const { return key_of(a) < key_of(b); }
