// The scroll bar's puck following the scroll area, and the track's marks.

#include <gtest/gtest.h>

#include "tests/support/toolkit/recording_render_context.h"
#include "tests/ui/scroll/scroll_fixture.h"
#include "ui/scroll/scroll_bar_control.h"

namespace {

// Content 300 high in a 100-high area: a vertical bar 100 high whose
// track, inside the bar's 5-pixel margins, is 90 long; the view is 100 high.
struct bar_fixture : scroll_fixture {
    bar_fixture() {
        content->preferred = {50, 300};
        relayout();
        bar = area->vertical_bar();
    }
    scroll_bar_control* bar = nullptr;
};

TEST(ScrollBarPuck, follows_the_scroll_position) {
    bar_fixture f;
    ASSERT_NE(f.bar, nullptr);
    ASSERT_EQ(f.bar->frame(), (rect{90, 0, 100, 100}));
    EXPECT_EQ(f.bar->track()->frame(), (rect{5, 5, 5, 95}));
    EXPECT_EQ(f.bar->puck()->frame(), (rect{5, 5, 5, 35})) << "90 * 100 / 300 long, at the start";
    f.area->scroll_to({0, 100}, false, true);
    EXPECT_EQ(f.bar->puck()->frame(), (rect{5, 35, 5, 65})) << "half way along the free 60";
    EXPECT_NEAR(f.bar->puck_place().units_per_pixel, 200 / 60.0, 1e-12);
    f.area->scroll_to({0, 200}, false, true);
    EXPECT_EQ(f.bar->puck()->frame(), (rect{5, 65, 5, 95})) << "at the end";
}

TEST(ScrollTrackMarks, draw_rounded_with_the_y_rule_and_fade_under_the_puck) {
    bar_fixture f;
    ASSERT_NE(f.bar, nullptr);
    // Track 90 high over an extent of 300; the puck covers [0, 30).
    f.area->set_scroll_markers({{10, 21, 0xff0000ffu}, {200, 300, 0x80ff0000u}, {100, 100, 0xff00ff00u}});
    recording_render_context context;
    f.bar->track()->draw(&context, f.bar->track()->bounds());
    std::vector<std::string> const marks = context.lines_starting("bordered");
    ASSERT_EQ(marks.size(), 3u);
    EXPECT_EQ(marks[0], "bordered " + std::to_string(0x4c0000ffu) + " 0 3 0 6.3") << "alpha x 0.3 over the puck";
    EXPECT_EQ(marks[1], "bordered " + std::to_string(0x80ff0000u) + " 0 60 0 90");
    EXPECT_EQ(marks[2], "bordered " + std::to_string(0xff00ff00u) + " 0 30 0 31")
        << "at least one pixel, just past the puck";
}

}  // namespace
