/*
 * Checks how two cursor values merge, in both argument orders; 8 with 8 stays 8, so combining is
 * no sum, while a bitwise or fits every combined row.
 */
#include "platform/system_settings.h"

#include <gtest/gtest.h>

namespace {

TEST(system_settings, merged_cursors_combine_above_seven_and_else_take_the_larger) {
    struct merge_case {
        unsigned a, b, merged;
    };
    for (merge_case c : {merge_case{24, 96, 120}, {3, 24, 24}, {5, 2, 5}, {8, 8, 8}, {8, 16, 24}, {7, 8, 8},
                         {0, 0, 0}, {0xffffffffu, 1, 0xffffffffu}, {9, 6, 9}}) {
        EXPECT_EQ(px_merge_cursors(c.a, c.b), c.merged) << c.a << ", " << c.b;
        EXPECT_EQ(px_merge_cursors(c.b, c.a), c.merged) << c.b << ", " << c.a;
    }
}

}  // namespace
