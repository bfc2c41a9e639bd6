#pragma once
// The eleven named colours of a colour scheme that a theme computes with,
// and the two texts made of them: the CSS variables block that HTML of the
// interface begins with, and the object that describes them to plug-ins.

#include <array>

#include "core/default_ui_palette.h"
#include "core/string_buffer.h"
#include "core/value.h"
#include "render/color.h"

struct palette {
    enum index : int {
        foreground,
        background,
        accent,
        redish,
        orangish,
        yellowish,
        greenish,
        cyanish,
        bluish,
        purplish,
        pinkish,
        count,
    };

    // In the order above, as the colour scheme's palette gives them.
    std::array<packed_color, count> colors{};

    static palette from_packed(ui_palette const& packed);
    packed_color operator[](index i) const { return colors[i]; }
    // The name of a colour: "foreground" ... "pinkish".
    static char const* name(index i);

    // "html { --background: #rrggbb; --foreground: ...; --pinkish: ...; } ":
    // the background first, then the rest in palette order, alpha digits
    // only for translucent colours.
    void write_css_variables(string_buffer* out) const;

    friend bool operator==(palette const&, palette const&) = default;
};

// An object of the eleven names, each the colour's hex text.
value to_value(palette const& p);
