#pragma once
// How a new editor window starts: its size, full-screen and maximised
// states and saved position from the session's "new_window_*" keys.

#include "core/settings.h"

struct new_window_plan {
    double width = 0;
    double height = 0;
    bool full_screen = false;
    bool maximized = false;
    bool has_position = false;
    double x = 0;
    double y = 0;
};

// Sizes in device pixels: 800 by 600 scaled when absent or below 16 scaled.
// Full screen only when `remember_full_screen`.
new_window_plan plan_new_window(settings const& session, bool remember_full_screen);
