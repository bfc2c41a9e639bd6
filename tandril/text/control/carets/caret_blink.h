#pragma once
// How bright a caret is at a moment of its blink cycle, and when that next
// changes. Time is stepped at 1/30 s and brightness at sixteen levels, so a
// blinking caret is redrawn only when it looks different.

#include <cstdint>

#include "tandril/text/syntax/view_style.h"

// The opacity byte at `now`, `last_change` being when the caret last moved
// (both in seconds on one clock) and `interval` the blink period.
uint8_t caret_opacity(CaretStyle style, double now, double last_change, double interval);

// Seconds from `now` to the next opacity change, looked for one second
// ahead; 0.1 when none comes that soon.
double next_caret_change(CaretStyle style, double now, double last_change, double interval);
