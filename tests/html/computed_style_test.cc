// The quantities layout and drawing derive from a computed style.

#include "html/computed_style.h"

#include <gtest/gtest.h>

namespace {

using minihtml::computed_style;

// One style is changed step by step, so the order matters: top keeps its 10 until it is set to
// auto. A static position yields 0 whatever the offsets are. When relative, left wins over right,
// so 5 and 7 give 5; with left on auto, right counts with its sign turned, giving -7. The vertical
// pair follows the same rule: bottom 4 moves the box by -4 once top is auto.
TEST(computed_style, relative_offsets) {
    computed_style s;
    s.top = 10;
    EXPECT_EQ(s.relative_offset().dx, 0);
    EXPECT_EQ(s.relative_offset().dy, 0) << "static ignores its offsets";
    s.position = minihtml::position_relative;
    s.left = 5;
    s.right = 7;
    EXPECT_EQ(s.relative_offset().dx, 5);
    EXPECT_EQ(s.relative_offset().dy, 10);
    s.left = minihtml::auto_offset;
    EXPECT_EQ(s.relative_offset().dx, -7);
    s.top = minihtml::auto_offset;
    s.bottom = 4;
    EXPECT_EQ(s.relative_offset().dy, -4);
}

TEST(computed_style, borders_and_boxes) {
    computed_style s;
    for (int side = 0; side < 4; ++side) {
        s.border_width[side] = 3;
        s.border_color[side] = 0xff000000u;
    }
    // The width of 3 set above is reported as 0, because the style of the side has not been set
    // yet.
    EXPECT_EQ(s.border_description().widths[0], 0) << "style none draws no width";
    EXPECT_FALSE(s.needs_box());
    s.border_style[1] = minihtml::border_solid;
    s.border_width[1] = 2;
    s.border_color[1] = 0x00ff0000u;
    EXPECT_EQ(s.border_description().widths[1], 2);
    EXPECT_FALSE(s.border_description().has_visible_border()) << "an alpha of 0 is no visible border";
    EXPECT_FALSE(s.needs_box());
    s.background_color = 0x00ff0000u;
    EXPECT_FALSE(s.needs_box()) << "a transparent red background";
    // An alpha of 1 out of 255 is already enough to need a box.
    s.background_color = 0x01ff0000u;
    EXPECT_TRUE(s.needs_box());
    // The background is cleared again so that the opaque border is the one remaining reason for a
    // box.
    s.background_color = 0;
    s.border_color[1] = 0xff00ff00u;
    EXPECT_TRUE(s.needs_box());
}

TEST(computed_style, wrapping_and_collapsing_by_white_space) {
    computed_style s;
    struct white_space_case {
        uint32_t code;
        bool wraps, collapses;
    };
    // All four pairings of the two flags occur, so neither can be worked out from the other.
    white_space_case const cases[] = {{minihtml::white_space_normal, true, true},
                                      {minihtml::white_space_nowrap, false, true},
                                      {minihtml::white_space_pre, false, false},
                                      {minihtml::white_space_pre_wrap, true, false}};
    for (auto const& c : cases) {
        s.white_space = c.code;
        EXPECT_EQ(s.wraps(), c.wraps) << c.code;
        EXPECT_EQ(s.collapses_blanks(), c.collapses) << c.code;
    }
}

}  // namespace
