#pragma once
// GradientTable: 256 packed colours (red in the low byte) running through a
// rule's list of foreground colours, built once so that drawing a token
// never interpolates. Immutable once built and shared by reference count;
// adjusting one builds a new table.

#include <cstdint>
#include <vector>

#include "core/ref_counted.h"
#include "html/css_variables.h"
#include "tandril/text/syntax/color_adjust.h"

struct ColorValue;

struct GradientTable : ref_counted {
    uint32_t entries[256] = {};
};

// At least two texts; one that does not evaluate is a stop of no_color.
SP<GradientTable> build_gradient_table(std::vector<ColorValue> const& stops, css_variables const* variables);
// A new table with every entry passed through the adjuster.
SP<GradientTable> adjust_gradient_table(GradientTable const& table, bool saturation, AdjustOp op, float v);
