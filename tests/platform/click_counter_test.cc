/*
 * Feeds sequences of mouse presses to count_click and compares each returned count with the one
 * written beside the press. A sequence shares one last_press, through which a press is judged
 * against the one before it, so the order inside a sequence matters. The limits passed are 400 for
 * time and 5 for distance, and both still count as a repeat when met exactly.
 */
#include "platform/click_counter.h"

#include <vector>

#include <gtest/gtest.h>

namespace {

TEST(click_counter, presses_count_up_to_three_and_start_again) {
    struct press {
        uint32_t time;
        int x, y, button;
        int clicks;
    };
    // At the time limit, 1000 to 1400 is 400 and counts 2, while 1400 to 1801 is 401 and starts
    // again. Across the wrap, 0x40 minus 0xFFFFFF00 in 32 bits is 0x140, or 320, so it is a
    // repeat.
    struct {
        char const* what;
        std::vector<press> presses;
    } const cases[] = {
        {"1 2 3 1", {{1000, 10, 10, 1, 1}, {1100, 10, 10, 1, 2}, {1200, 11, 9, 1, 3}, {1300, 10, 10, 1, 1}}},
        {"another button resets", {{1000, 10, 10, 1, 1}, {1100, 10, 10, 2, 1}, {1150, 10, 10, 2, 2}}},
        {"at the time limit", {{1000, 10, 10, 1, 1}, {1400, 10, 10, 1, 2}, {1801, 10, 10, 1, 1}}},
        {"at the distance limit", {{1000, 10, 10, 1, 1}, {1100, 15, 5, 1, 2}, {1200, 21, 5, 1, 1}}},
        // GDK's times wrap around.
        {"across the wrap", {{0xFFFFFF00u, 0, 0, 1, 1}, {0x40, 0, 0, 1, 2}}},
        // A press earlier than the last is far in the future, not a repeat.
        {"time going back", {{5000, 0, 0, 1, 1}, {4990, 0, 0, 1, 1}}},
    };
    for (auto const& c : cases) {
        last_press last;
        last.time = 0x80000000u;  // far from every press
        for (auto const& p : c.presses)
            EXPECT_EQ(count_click(&last, p.time, p.x, p.y, p.button, 400, 5), p.clicks) << c.what << " at " << p.time;
    }
}

}  // namespace
