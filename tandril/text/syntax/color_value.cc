/*
 * Turns colour texts into packed colours and reports those that fail. The other conversions go
 * through `to_rgba32`, which logs the failure and returns `no_color`; each caller then picks its
 * own fallback: target untouched, the base colour, or all zeros.
 */
#include "tandril/text/syntax/color_value.h"

#include <ostream>
#include <vector>

#include "core/log.h"
#include "html/css_color.h"
#include "html/css_parser.h"
#include "render/color_models.h"

namespace {

bool evaluate(std::string const& text, css_variables const* variables, uint32_t* out) {
    // A "#" text is read directly; anything else goes through the CSS parser, where variables can
    // be used, and must come to exactly one value.
    if (text[0] == '#') {
        uint32_t packed;
        if (!parse_color_name(text, &packed)) return false;
        *out = packed;
        return true;
    }
    css_parser parser;
    parser.begin(text.data(), text.data() + text.size());
    std::vector<css_value> values;
    parser.parse_component_values("", &values);
    color c{1, 0, 1, 0};
    if (values.size() != 1 || parser.too_deep() || !evaluate_css_color(values[0], variables, &c, 0)) return false;
    *out = c.to_rgba32();
    return true;
}

}  // namespace

bool ColorValue::from_value(value const& v, std::string const& source, ColorValue* out) {
    if (v.kind() != vkSTRING) return false;
    out->text = v.as_string();
    out->source = source;
    out->line = static_cast<int16_t>(v.source_line());
    out->column = static_cast<int16_t>(v.source_column());
    return true;
}

uint32_t ColorValue::to_rgba32(css_variables const* variables) const {
    // An empty text means no colour was given, so nothing is logged.
    if (text.empty()) return no_color;
    uint32_t packed;
    if (evaluate(text, variables, &packed)) return packed;
    log_helper line;
    line << "Unable to parse color value " << text << " at " << source << ":";
    // `this->line` is needed because the local log helper hides the member of that name.
    std::ostringstream position;
    print_position(position, this->line, column);
    line << position.str();
    return no_color;
}

bool ColorValue::parse_into(css_variables const* variables, color* target) const {
    uint32_t packed = to_rgba32(variables);
    // `no_color` doubles as the failure mark, so a text that really evaluates to fully transparent
    // magenta also counts as failed.
    if (packed == no_color) return false;
    *target = color::from_rgba32(packed);
    return true;
}

// The target is written in both cases, so callers may pass an uninitialised colour.
bool ColorValue::parse_over(css_variables const* variables, color* target, color base) const {
    uint32_t packed = to_rgba32(variables);
    if (packed == no_color) {
        *target = base;
        return false;
    }
    *target = composite_over(color::from_rgba32(packed), base);
    return true;
}

color composite_over(color c, color base) {
    // Red at alpha 0.5 over white gives (1, 0.5, 0.5); the alpha is then forced to 1.
    color mixed = blend(c.a, c, base);
    mixed.a = 1;
    return mixed;
}

color evaluate_color_text(css_variables const* variables, std::string const& text) {
    ColorValue v;
    v.text = text;
    uint32_t packed = v.to_rgba32(variables);
    return packed == no_color ? color{} : color::from_rgba32(packed);
}

void print_position(std::ostream& out, int line, int column) {
    if (line < 0) {
        out << "unknown";
    } else {
        out << line + 1 << ":" << column + 1;
    }
}
