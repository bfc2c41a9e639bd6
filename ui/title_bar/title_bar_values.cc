/*
 * Converts the title bar's colour and style between theme values and their C++ types; a refused
 * value leaves the output untouched.
 */
#include "ui/title_bar/title_bar_values.h"

#include "render/value_conversions.h"

namespace {

// The index is the numeric value of the style, so the order must match the enumeration.
char const* const style_names[] = {"system", "dark", "light"};

}  // namespace

bool from_value(value const& v, title_bar_color* out) {
    if (v.kind() == vkSTRING) {
        if (v.as_string() != "system") return false;
        *out = {true, {}};
        return true;
    }
    packed_color colour;
    if (!from_value(v, &colour)) return false;
    *out = {false, colour};
    return true;
}

value to_value(title_bar_color c) { return c.system ? value("system") : to_value(c.colour); }

bool from_value(value const& v, px_title_bar_style_t* out) {
    if (v.kind() != vkSTRING) return false;
    for (int i = 0; i < 3; ++i) {
        if (v.as_string() != style_names[i]) continue;
        *out = static_cast<px_title_bar_style_t>(i);
        return true;
    }
    return false;
}

// A style past the last known one is written as "system".
value to_value(px_title_bar_style_t style) { return value(style_names[style <= px_title_bar_light ? style : 0]); }
