#pragma once
// The two foreground adjusters a scheme rule may carry, saturation and
// lightness, and their text form: s(...), saturation(...), l(...),
// lightness(...) with an optional "+", "-" or "*" and a percentage.

#include <cstdint>

#include "core/substring.h"
#include "render/color.h"

enum AdjustOp : uint8_t { adjust_none = 0, adjust_set = 1, adjust_add = 2, adjust_subtract = 3, adjust_multiply = 4 };

struct foreground_adjusters {
    AdjustOp saturation_op = adjust_none;
    float saturation_value = 0;
    AdjustOp lightness_op = adjust_none;
    float lightness_value = 0;
};

// Through HSL, the result clamped to 0..1 and quantised to 8 bits a channel.
color adjust_saturation(AdjustOp op, float v, color c);
color adjust_lightness(AdjustOp op, float v, color c);

// Functions of a wrong shape are skipped without a message; a later one of
// the same kind replaces an earlier.
foreground_adjusters parse_foreground_adjust(substring text);
