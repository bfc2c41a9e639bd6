#pragma once
// Style: the resolved drawing style of a scope; RuleStyle: one compiled
// scheme rule, whose merged values key the style cache.

#include <cstdint>
#include <string>
#include <tuple>

#include "core/ref_counted.h"
#include "render/color.h"
#include "tandril/text/lexer/source_location.h"
#include "tandril/text/syntax/color_adjust.h"
#include "tandril/text/syntax/gradient_table.h"

enum UnderlineKind : uint8_t { underline_none = 0, underline_plain = 1, underline_squiggly = 2, underline_stippled = 3 };

struct Style {
    Style() = default;
    explicit Style(color foreground) : foreground(foreground) {}

    SP<GradientTable> gradient;
    color foreground{0, 0, 0, 1};
    color selection_foreground;  // not set
    color background;            // not set: the view's shows through
    color decoration{0, 0, 0, 1};
    uint8_t underline = underline_none;
    uint8_t bold = 0;
    uint8_t italic = 0;
    uint8_t glow = 0;

    // The selection foreground takes no part; gradients by identity.
    bool operator==(Style const& other) const;
};

struct RuleStyle {
    SP<GradientTable> gradient;
    color foreground;
    color selection_foreground;
    color background;
    float saturation_value = 0;
    float lightness_value = 0;
    uint8_t saturation_op = adjust_none;
    uint8_t lightness_op = adjust_none;
    uint8_t font_style_set = 0;
    uint8_t bold = 0;
    uint8_t italic = 0;
    uint8_t glow = 0;
    uint8_t underline = underline_none;
    std::string foreground_source;
    source_location foreground_position;
};

// Lexicographic over every value but the foreground's source and position,
// so that equal values share one cached style.
struct rule_style_less {
    bool operator()(RuleStyle const& a, RuleStyle const& b) const;
};
