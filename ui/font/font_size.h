#pragma once
// A font size in pixels or in rem (a multiple of the size its owner gives
// 1 rem), as themes write "font.size": a number for pixels, a string such
// as "1.5rem" or "12px" read as CSS.

#include <cstdint>

#include "core/value.h"

struct font_size_t {
    enum unit_type : uint8_t { px = 0, rem = 1 };

    float value = 0;
    uint8_t unit = px;

    // Any two sizes of 0 are equal, whatever their units.
    friend bool operator==(font_size_t a, font_size_t b) {
        return (a.value == 0 && b.value == 0) || (a.unit == b.unit && a.value == b.value);
    }
};

// Pixels as a double; rem as "1.500000rem".
value to_value(font_size_t size);
// A number is pixels; a string must be exactly one CSS dimension in rem or
// px (a unit the CSS reader does not know counts as px). Anything else, and
// negative or non-finite sizes, is refused and leaves the size unchanged.
bool from_value(value const& v, font_size_t* out);
