#pragma once
// Timing of paint passes, logged when the paint statistics are switched on.
// Main thread only. (The rendering debug flag is in interface_settings.h.)

#include <cstdint>

// Stores the monotonic clock as the start of a pass.
void paint_stats_begin_frame();
// Accounts the pass when `log_fps` (the plug-ins' paint statistics switch)
// is on: a rate line once a second, and a line for each pass slower than
// 60 Hz.
void paint_stats_end_frame(bool log_fps);
// The same with the clock reading given, for callers that have it.
void paint_stats_end_frame_at(int64_t now_nanoseconds, bool log_fps);
void paint_stats_begin_frame_at(int64_t now_nanoseconds);
