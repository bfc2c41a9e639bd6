#pragma once
// ColorValue: a colour text of a scheme with the place it came from, and
// its evaluation through the CSS colour evaluator. A text that does not
// evaluate is logged with its place and counts as no_color.

#include <cstdint>
#include <iosfwd>
#include <string>

#include "core/value.h"
#include "html/css_variables.h"
#include "render/color.h"

// Marks a colour text that did not evaluate: magenta with alpha 0.
constexpr uint32_t no_color = 0x00FF00FF;

struct ColorValue {
    std::string text;
    std::string source;  // the scheme file; may be empty
    // 0-based; a negative line means unknown.
    int16_t line = -1;
    int16_t column = -1;

    // A string value with its position; false for any other kind.
    static bool from_value(value const& v, std::string const& source, ColorValue* out);

    // The packed colour (red in the low byte), or no_color.
    uint32_t to_rgba32(css_variables const* variables) const;
    // On success the target becomes the colour; otherwise it is left alone.
    bool parse_into(css_variables const* variables, color* target) const;
    // The colour composited over base; on failure the target becomes base.
    bool parse_over(css_variables const* variables, color* target, color base) const;
};

// a * c + (1 - a) * base on red, green and blue, a being c's alpha; opaque.
color composite_over(color c, color base);
// The colour of the text, or (0, 0, 0, 0) when it does not evaluate.
color evaluate_color_text(css_variables const* variables, std::string const& text);
// "unknown" for a negative line, else line + 1 ":" column + 1.
void print_position(std::ostream& out, int line, int column);
// Whether any channel is not 0: (0, 0, 0, 0) means "not set".
inline bool is_set(color c) { return c.r != 0 || c.g != 0 || c.b != 0 || c.a != 0; }
inline bool same_color(color a, color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }
