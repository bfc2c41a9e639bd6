#pragma once
// Double and triple clicks: presses of the same button close in time and
// place count 1, 2, 3, then 1 again.

#include <cstdint>

struct last_press {
    uint32_t time = 0;  // milliseconds, as GDK stamps events
    int x = 0, y = 0;
    int button = 0;
    int clicks = 1;
};

// The click count of a press, which becomes the last press. The time
// difference wraps as GDK's 32-bit times do.
int count_click(last_press* last, uint32_t time, int x, int y, int button, int double_click_time,
                int double_click_distance);
