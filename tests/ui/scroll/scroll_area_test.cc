// When the bars of a scroll area appear, where the viewport and the bars
// go, how pins keep the view at an end, clamping with overscroll, revealing
// spans, subscribers, and content whose size fights the bar decision.

#include <gtest/gtest.h>

#include <cmath>

#include "tests/ui/scroll/scroll_fixture.h"

namespace {

// Keeps each rectangle in the order it was told, so a test can check how often it was told as well
// as what.
class visible_listener : public scroll_data_source::subscriber {
public:
    void on_scroll_changed(rect r) override { heard.push_back(r); }
    std::vector<rect> heard;
};

TEST(ScrollArea, bars_show_only_when_something_scrolls) {
    struct bar_case {
        char const* name;
        vec2 content;
        bool always_vertical;
        vec2 position;
        bool vertical, horizontal;
    };
    bar_case const cases[] = {
        {"fits", {50, 50}, false, {0, 0}, false, false},
        {"fits, always shown", {50, 50}, true, {0, 0}, true, false},
        {"fits, scrolled", {50, 50}, false, {0, 3}, true, false},
        {"tall", {50, 300}, false, {0, 0}, true, false},
        {"wide", {300, 50}, false, {0, 0}, false, true},
    };
    for (bar_case const& k : cases) {
        scroll_fixture f;
        f.area->always_show_vertical_bar = k.always_vertical;
        // Pinned to the bottom, the view of short content could be moved by the pin, and the
        // scrolled case would not keep its 3.
        f.area->pin_bottom = false;  // an overscrolled view of short content is at its end
        f.content->preferred = k.content;
        f.relayout();
        // Overscrolled: the pass decides with the position it finds, then clamps.
        f.area->set_scroll_position(k.position, false);
        // The second pass is the one under test: the bars are decided again with the position just
        // set. Content of 50 fits in 100, yet at y 3 the vertical bar is expected.
        f.relayout();
        EXPECT_EQ(f.area->vertical_bar_shown(), k.vertical) << k.name;
        EXPECT_EQ(f.area->horizontal_bar_shown(), k.horizontal) << k.name;
        // The bar may be null when it is not shown, hence the guard; when it is shown it must also
        // be a child of the area.
        EXPECT_EQ(f.area->vertical_bar() && f.area->vertical_bar()->parent() == f.area.get(), k.vertical) << k.name;
        // The attribute follows the vertical bar alone: the wide case shows a horizontal bar and
        // still expects it unset.
        EXPECT_EQ((f.area->attributes() & attr_scrollable) != 0, k.vertical) << k.name;
        // Only the vertical bar takes width, 10 of the 100; the horizontal one takes height, so
        // the wide case keeps 100.
        double const width = k.vertical ? 90 : 100;
        EXPECT_EQ(f.area->viewport()->frame().x1, width) << k.name;
    }
}

TEST(ScrollArea, a_horizontal_bar_brings_in_the_vertical_one_in_the_same_pass) {
    scroll_fixture f;
    // 95 fits in the area's 100, but 150 is too wide, and the horizontal bar then leaves a height
    // of 90. That makes 95 too tall, so the vertical bar must come in without a second relayout.
    f.content->preferred = {150, 95};
    f.relayout();
    EXPECT_TRUE(f.area->horizontal_bar_shown());
    EXPECT_TRUE(f.area->vertical_bar_shown());
    EXPECT_EQ(f.area->viewport()->frame(), (rect{0, 0, 90, 90}));
    // Both bars stop at 90, leaving the 10 x 10 square where they would cross to the corner
    // control.
    EXPECT_EQ(f.area->vertical_bar()->frame(), (rect{90, 0, 100, 90}));
    EXPECT_EQ(f.area->horizontal_bar()->frame(), (rect{0, 90, 90, 100}));
    ASSERT_NE(f.area->corner(), nullptr);
    EXPECT_EQ(f.area->corner()->frame(), (rect{90, 90, 100, 100}));
    EXPECT_EQ(f.area->corner()->parent(), f.area.get());
}

TEST(ScrollArea, overlay_bars_leave_the_whole_viewport_and_start_one_pixel_in) {
    scroll_fixture f({{"scroll_area_control", 0, "overlay", value::make_bool(true)}});
    f.content->preferred = {300, 300};
    f.relayout();
    EXPECT_TRUE(f.area->overlay());
    EXPECT_EQ(f.area->viewport()->frame(), (rect{0, 0, 100, 100}));
    // The bars lie over the viewport here and still end at 90, so they do not overlap each other
    // although there is no corner control.
    EXPECT_EQ(f.area->vertical_bar()->frame(), (rect{90, 1, 100, 90}));
    EXPECT_EQ(f.area->horizontal_bar()->frame(), (rect{1, 90, 90, 100}));
    EXPECT_EQ(f.area->corner(), nullptr);
}

TEST(ScrollArea, a_view_at_the_bottom_follows_growing_content) {
    scroll_fixture f;
    // Content 50 wide has no sideways travel; clearing this pin leaves the vertical pins alone at
    // work.
    f.area->pin_right = false;
    f.content->preferred = {50, 300};
    f.relayout();
    // 200 is the end: 300 of content less the 100 in view. After growth to 400 the end is 300.
    f.area->scroll_to({0, 200}, false, true);
    EXPECT_EQ(f.position().y, 200);
    f.grow({50, 400});
    EXPECT_EQ(f.position().y, 300);
    // The target's field changes only through set_position here, so this shows that the followed
    // position was handed on to the target.
    EXPECT_EQ(f.target.at.y, 300);
}

TEST(ScrollArea, one_pixel_above_the_end_counts_only_when_the_growth_is_reported) {
    for (bool reported : {true, false}) {
        scroll_fixture f;
        f.content->preferred = {50, 300};
        f.relayout();
        // One short of the end at 200. Growth told through child_size_changed still counts this as
        // the end and goes to 300; growth that a layout merely finds leaves 199.
        f.area->scroll_to({0, 199}, false, true);
        if (reported) {
            f.grow({50, 400});
        } else {
            f.content->preferred = {50, 400};
            f.relayout();
        }
        EXPECT_EQ(f.position().y, reported ? 300 : 199) << (reported ? "reported" : "found by layout");
    }
}

TEST(ScrollArea, a_cleared_top_pin_keeps_the_targets_position) {
    for (bool pinned : {true, false}) {
        scroll_fixture f;
        f.area->pin_top = pinned;
        f.area->pin_bottom = false;
        f.content->preferred = {50, 300};
        f.relayout();
        // Written straight into the field, so the area is not told and last knew the view at the
        // top. With pin_top the top wins and gives 0; without it the target's 40 is taken over.
        f.target.at = {0, 40};  // the target moved itself
        f.grow({50, 310});
        EXPECT_EQ(f.position().y, pinned ? 0 : 40) << pinned;
    }
}

TEST(ScrollArea, default_overscroll_goes_the_visible_length_less_a_step_past_each_end) {
    scroll_fixture f;
    f.content->preferred = {50, 300};
    f.relayout();
    // The fixture's target answers -1 for both steps, which selects the defaults of 8 across and
    // 16 down.
    EXPECT_EQ(f.area->step_size(), (vec2{8, 16}));
    EXPECT_EQ(f.area->clamp_scroll_position({0, -1000}, true).y, -(100 - 16));
    // The normal end is 200, and overscroll adds the visible 100 less one step of 16, giving 284.
    EXPECT_EQ(f.area->clamp_scroll_position({0, 1000}, true).y, 200 + 100 - 16);
    EXPECT_EQ(f.area->clamp_scroll_position({0, -1000}, false).y, 0);
    EXPECT_EQ(f.area->clamp_scroll_position({0, 1000}, false).y, 200);
    // An axis the target does not scroll gets no overscroll, even when it is allowed.
    f.target.horizontal = false;
    EXPECT_EQ(f.area->clamp_scroll_position({-30, 0}, true).x, 0);
    // Each axis falls back by itself: -1 still gives 8 across while the 5 is used.
    f.target.step = {-1, 5};
    EXPECT_EQ(f.area->step_size(), (vec2{8, 5}));
}

TEST(ScrollArea, reveal_axis_cases) {
    struct reveal_case {
        // For the span 300 to 310 seen from 0, mode 3 puts its middle, 305, at 50 in the view,
        // hence 255. Mode 0 scrolls just far enough, 310 - 100 = 210. Mode 1 adds a fifth of the
        // spare 90, so 228. Mode 2 behaves as mode 0 within one step and as mode 1 beyond it.
        int mode;
        // With clamping the result stays within the extent less the view: the span 990 to 1000
        // would give 918 with its margin and is held at 900.
        bool clamp;
        double view_start, span_start, span_end, extent;
        double expected;
    };
    reveal_case const cases[] = {
        {3, false, 0, 300, 310, 1000, 255},  // centred
        {0, false, 0, 300, 310, 1000, 210},  // at the edge
        {1, false, 0, 300, 310, 1000, 228},  // a fifth of the spare 90 as margin
        {2, false, 0, 105, 115, 1000, 15},   // within one step: the edge
        {2, false, 0, 300, 310, 1000, 228},  // farther: a fifth
        {1, true, 0, 990, 1000, 1000, 900},  // clamped to the extent, the end still shows
        {0, false, 400, 300, 310, 1000, 300},
        {1, false, 400, 300, 310, 1000, 282},
        {3, false, 400, 20, 30, 1000, 0},      // raised to 0
        {0, false, 0, 300, 500, 1000, 300},    // larger than the view: its start
        {0, false, 400, 100, 300, 1000, 100},  // on the other side too
        {0, false, 50, 60, 70, 1000, 50},      // inside: unchanged
    };
    for (reveal_case const& k : cases) {
        // The view is 100 long and the step 16 in each row, so mode 2 counts the span ending at
        // 115, which is 15 away, as near.
        EXPECT_EQ(reveal_axis(k.mode, k.clamp, k.view_start, k.view_start + 100, k.span_start, k.span_end, 16,
                              k.extent),
                  k.expected)
            << "mode " << k.mode << " span " << k.span_start;
    }
    scroll_fixture f;
    f.content->preferred = {50, 1000};
    f.relayout();
    // The same numbers as the first row, sent through the area to show that it passes its own view
    // and extent on.
    f.area->scroll_to_rect({0, 300, 0, 310}, 3, false, true);
    EXPECT_EQ(f.position().y, 255);
}

TEST(ScrollArea, a_late_subscriber_hears_the_rectangle_at_once) {
    scroll_fixture f;
    visible_listener late;
    // The fixture has already laid out, so there is a rectangle to tell at once.
    f.area->add_subscriber(&late);
    ASSERT_EQ(late.heard.size(), 1u);
    EXPECT_EQ(late.heard[0], (rect{0, 0, 100, 100}));
    // The listener is destroyed before the fixture, so it has to be taken off while both exist.
    f.area->remove_subscriber(&late);

    test_scroll_target target;
    SP<content_control> content(new content_control);
    SP<scroll_area_control> fresh(new scroll_area_control(content.get(), &target));
    visible_listener early;
    fresh->add_subscriber(&early);
    EXPECT_TRUE(early.heard.empty()) << "nothing is known before the first pass";
    fresh->set_frame({0, 0, 60, 60});
    fresh->layout_if_needed();
    // One pass tells the subscriber once, not once for each step of the layout.
    EXPECT_EQ(early.heard.size(), 1u);
    fresh->remove_subscriber(&early);
}

TEST(ScrollArea, content_whose_size_flips_the_bars_ends_its_pass) {
    scroll_fixture f;
    // At width 100 the content is 150 high and needs a bar; the bar leaves 90, where the content
    // is 50 high and needs none. Neither choice agrees with itself, so a pass that waited for
    // agreement would not end.
    f.content->by_width = [](double width) { return width < 100 ? vec2{50, 50} : vec2{50, 150}; };
    f.relayout();
    // Bounds how often the content is asked, counting the fixture's first pass too.
    EXPECT_LT(f.content->asks, 100);
    rect const v = f.area->viewport()->frame();
    // Either bar decision is accepted; the frame only has to be finite.
    EXPECT_TRUE(std::isfinite(v.x1) && std::isfinite(v.y1));
    size_constraints_answer const a = f.area->size_constraints(100, 100);
    EXPECT_TRUE(std::isfinite(a.preferred.x) && std::isfinite(a.preferred.y));
}

TEST(ScrollArea, a_nan_position_is_ignored) {
    scroll_fixture f;
    f.content->preferred = {50, 300};
    f.relayout();
    f.area->scroll_to({0, 50}, false, true);
    // Only x is not a number, but the whole position is refused: y stays 50 and does not become
    // 10.
    f.area->set_scroll_position({std::nan(""), 10}, false);
    EXPECT_EQ(f.position(), (vec2{0, 50}));
}

TEST(ScrollArea, side_controls_take_their_edges_and_the_bar_moves_them) {
    scroll_fixture f;
    SP<sized_control> left(new sized_control({12, 5}));
    SP<sized_control> top(new sized_control({5, 7}));
    // Index 0 is the left edge, 1 the top and, as used further down, 2 the right.
    f.area->set_side_control(0, left.get());
    f.area->set_side_control(1, top.get());
    f.content->preferred = {50, 300};
    f.relayout();
    // Only the thickness comes from the control's own size: the left one keeps its 12 and is
    // stretched from 5 to the full height. The top one keeps its 7 and fits between the left
    // control and the bar.
    EXPECT_EQ(left->frame(), (rect{0, 0, 12, 100}));
    EXPECT_EQ(top->frame(), (rect{12, 0, 90, 7}));
    EXPECT_EQ(f.area->viewport()->frame(), (rect{12, 7, 90, 100}));
}

}  // namespace

namespace {

TEST(ScrollBars, take_the_targets_colour_darkness_and_markers) {
    scroll_fixture f;
    // A background that is not light must mark the bar, its track and its puck as dark, each one
    // separately.
    f.target.light = false;
    f.target.bar_colour = 0xff112233u;
    f.content->preferred = {300, 300};
    f.relayout();
    for (scroll_bar_control* bar : {f.area->vertical_bar(), f.area->horizontal_bar()}) {
        ASSERT_NE(bar, nullptr);
        EXPECT_TRUE(bar->attributes() & attr_dark);
        EXPECT_TRUE(bar->track()->attributes() & attr_dark);
        EXPECT_TRUE(bar->puck()->attributes() & attr_dark);
        EXPECT_EQ(bar->puck()->tint_color().rgba, 0xff112233u);
    }
    EXPECT_TRUE(f.area->horizontal_bar()->attributes() & attr_horizontal);
    EXPECT_FALSE(f.area->vertical_bar()->attributes() & attr_horizontal);
    EXPECT_EQ(f.area->corner()->tint_color().rgba, 0xff112233u);

    f.target.light = true;
    // The target's answer is read again on this call; the test asks for no layout in between.
    f.area->update_scroll_bars();
    EXPECT_FALSE(f.area->vertical_bar()->puck()->attributes() & attr_dark);

    f.area->set_scroll_markers({{10, 20, 0xff0000ffu}});
    ASSERT_EQ(f.area->vertical_bar()->track()->marks().size(), 1u);
    // Marks are placed against the content's height of 300, not the 90 in view.
    EXPECT_EQ(f.area->vertical_bar()->track()->mark_extent(), 300);
    EXPECT_EQ(f.area->vertical_bar()->visible_rect(), (rect{0, 0, 90, 90})) << "the bars hear the visible part";
}

TEST(ScrollBars, the_vertical_bar_pushes_the_right_side_control_in) {
    scroll_fixture f;
    SP<sized_control> right(new sized_control({6, 5}));
    f.area->set_side_control(2, right.get());
    f.content->preferred = {50, 300};
    f.relayout();
    // The bar keeps the outer edge and the side control sits inside it, 6 wide from 84 to 90.
    EXPECT_EQ(f.area->vertical_bar()->frame(), (rect{90, 0, 100, 100}));
    EXPECT_EQ(right->frame(), (rect{84, 0, 90, 100}));
    EXPECT_EQ(f.area->viewport()->frame(), (rect{0, 0, 84, 100}));
    // The bar's width does not include the side control.
    EXPECT_EQ(f.area->vertical_bar_width(), 10);
}

}  // namespace
