#pragma once
// The title bar's theme values: a colour that can also be the desktop's
// own ("system"), and the light or dark style by name.

#include "core/value.h"
#include "platform/interfaces/title_bar.h"
#include "render/color.h"

struct title_bar_color {
    bool system = false;
    packed_color colour;  // all 0 when system
};

// Equal flags and, unless the flag is set, equal colours.
inline bool operator==(title_bar_color a, title_bar_color b) {
    return a.system == b.system && (a.system || a.colour == b.colour);
}

// "system", else a colour in the forms of packed_color; others are refused.
bool from_value(value const& v, title_bar_color* out);
// "system" when the flag is set, else the colour as four integers.
value to_value(title_bar_color c);

// Exactly "system", "dark" or "light".
bool from_value(value const& v, px_title_bar_style_t* out);
value to_value(px_title_bar_style_t style);
