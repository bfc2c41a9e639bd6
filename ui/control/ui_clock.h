#pragma once
// The monotonic clock that the toolkit's timed behaviour reads (key chords,
// tool-tip delays, touch gestures): the system's, unless a test steps its
// own. Main thread only.

#include <cstdint>

using seconds_source = double (*)();

// Null puts the system clock back.
void set_ui_clock(seconds_source source);
double ui_now_seconds();
int64_t ui_now_milliseconds();
