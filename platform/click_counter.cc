#include "platform/click_counter.h"

#include <cstdlib>

int count_click(last_press* last, uint32_t time, int x, int y, int button, int double_click_time,
                int double_click_distance) {
    bool const repeat = time - last->time <= static_cast<uint32_t>(double_click_time) &&
                        std::abs(x - last->x) <= double_click_distance &&
                        std::abs(y - last->y) <= double_click_distance && button == last->button;
    int const clicks = repeat ? last->clicks % 3 + 1 : 1;
    *last = {time, x, y, button, clicks};
    return clicks;
}
