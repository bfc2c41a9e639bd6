#pragma once
// Conversions between values and the geometry and colour types, as settings,
// themes and plug-in messages write them. from_value returns whether the
// value had an accepted form and writes nothing when it had not.

#include "core/value.h"
#include "render/color.h"
#include "render/geometry.h"

// [x, y]; read from a number (both parts) or an array of exactly two numbers.
value to_value(vec2 v);
bool from_value(value const& v, vec2* out);

// [left, top, right, bottom]; read from a number (all four), [x, y] (a
// rectangle of no size at that point) or an array of exactly four numbers.
value to_value(rect const& r);
bool from_value(value const& v, rect* out);
// The same forms with integers; doubles are truncated toward zero.
value to_value(int_rect const& r);
bool from_value(value const& v, int_rect* out);

// [r, g, b, a] as integers 0 to 255. Read from [r, g, b] (opaque), [r, g, b,
// a] with an integer alpha or a double alpha from 0 to 1, each channel
// keeping its low eight bits; or from ["hsl", h, s, l] and ["hsl", h, s, l,
// a] with h in degrees 0 to 360, s and l in percent and a from 0 to 1.
value to_value(packed_color c);
bool from_value(value const& v, packed_color* out);
