// A scroll that only moves the content asks the window to move the pixels
// already painted instead of painting the whole viewport again.

#include <gtest/gtest.h>

#include "render/geometry_ops.h"
#include "tests/ui/scroll/scroll_fixture.h"

namespace {

// A target that draws a strip at its shown part's left in place, as a
// gutter.
class still_strip_target : public test_scroll_target {
public:
    // Read by the area through its target pointer; 0, the default, leaves no part of the view
    // still.
    double still_left_strip() override { return strip; }
    double strip = 0;
};

// A 100 x 100 area over 300 x 300 of content: a viewport of 90 x 90
// beside the bars.
struct pixel_move_rig {
    // The strip, the theme and the content size must be set before the layout at the end: that one
    // pass decides both bars and leaves the viewport 90 x 90. A test can then change the position
    // straight away.
    explicit pixel_move_rig(double strip) {
        target.strip = strip;
        theme = new test_theme({scroll_bar_margin_rule()});
        ensure_theme_class(&scroll_area_control_class);
        ensure_theme_class(&scroll_bar_control_class);
        content = new content_control;
        content->preferred = {300, 300};
        area = new scroll_area_control(content.get(), &target);
        // The lambda holds this and the area holds a pointer to target, so a rig must stay where
        // it was built and not be copied.
        area->clock = [this] { return clock.now(); };
        area->set_theme(theme.get());
        area->set_frame({0, 0, 100, 100});
        w.attach_root(area.get());
        area->layout_if_needed();
    }

    // Members go in reverse order: the handle on the area is released first, and the clock and
    // target it reaches by plain pointer go last.
    settable_clock clock;
    still_strip_target target;
    SP<test_theme> theme;
    SP<content_control> content;
    fake_window w;
    SP<scroll_area_control> area;
};

// Gives false for an empty list, so a scroll that invalidates nothing at all also passes the
// checks below.
bool any_crosses(std::vector<rect> const& rects, rect area) {
    for (rect const& r : rects)
        if (intersects(r, area)) return true;
    return false;
}

TEST(scroll_area_pixel_moves, a_scroll_moves_the_viewport_pixels_and_paints_none_of_them) {
    struct scroll_case {
        char const* name;
        vec2 to;
        double strip;
        // The part of the window whose pixels move. With a strip of 20 a sideways scroll leaves x
        // 0 to 20 out of it; a downward one takes the full width.
        rect moved;
        // The opposite of the scroll: going to x 8 shifts the pixels by -8.
        vec2 by;
    };
    // The viewport is 90 x 90 beside the bars.
    scroll_case const cases[] = {
        {"sideways", {8, 0}, 0, {0, 0, 90, 90}, {-8, 0}},
        {"down", {0, 13}, 0, {0, 0, 90, 90}, {0, -13}},
        {"sideways past a still strip", {8, 0}, 20, {20, 0, 90, 90}, {-8, 0}},
        {"down with a still strip, which moves too", {0, 13}, 20, {0, 0, 90, 90}, {0, -13}},
    };
    for (scroll_case const& c : cases) {
        pixel_move_rig f(c.strip);
        ASSERT_EQ(f.area->viewport()->frame(), (rect{0, 0, 90, 90}));
        rect const before = f.content->frame();
        f.w.moves_pixels = true;
        // Drops what the first layout invalidated. The list of moves is not cleared, so the count
        // of one below also demands that the setup recorded none.
        f.w.invalidations.clear();
        f.area->set_scroll_position(c.to, false);
        ASSERT_EQ(f.w.pixel_moves.size(), 1u) << c.name;
        EXPECT_EQ(f.w.pixel_moves[0].area, c.moved) << c.name;
        EXPECT_EQ(f.w.pixel_moves[0].by, c.by) << c.name;
        // The content's frame must shift by the same vector as the pixels, with its size
        // unchanged, or later painting would not line up with what was moved.
        EXPECT_EQ(f.content->frame(), (rect{before.x0 + c.by.x, before.y0 + c.by.y, before.x1 + c.by.x,
                                            before.y1 + c.by.y}))
            << c.name;
        // Only the moved part must stay unpainted. The bars lie outside it and may be invalidated,
        // as may the strip in the sideways case.
        EXPECT_FALSE(any_crosses(f.w.invalidations, c.moved)) << c.name;
    }
}

TEST(scroll_area_pixel_moves, each_frame_of_a_smooth_scroll_moves_the_pixels_and_paints_none_of_them) {
    struct smooth_case {
        char const* name;
        vec2 to;
        rect moved;
    };
    smooth_case const cases[] = {
        {"down", {0, 120}, {0, 0, 90, 90}},
        {"sideways", {70, 0}, {0, 0, 90, 90}},
    };
    for (smooth_case const& c : cases) {
        pixel_move_rig f(0);
        f.w.moves_pixels = true;
        f.area->scroll_to(c.to, true, true);
        // Without a running animation the loop would check no frame.
        ASSERT_TRUE(f.area->has_animations()) << c.name;
        int frames = 0;
        // The cap of 600 frames, ten seconds at 60 a second, keeps an animation that does not end
        // from hanging the test.
        while (f.area->has_animations() && frames < 600) {
            f.w.invalidations.clear();
            std::size_t const moves = f.w.pixel_moves.size();
            vec2 const before = f.area->scroll_position(true);
            // The clock advances before the step runs, so the area's own clock and the time passed
            // in agree.
            f.area->step_animations(f.clock.advance(1 / 60.0));
            ++frames;
            // A frame that leaves the position where it was owes no pixel move, so it is not
            // counted.
            if (f.area->scroll_position(true) == before) continue;
            EXPECT_EQ(f.w.pixel_moves.size(), moves + 1) << c.name << " frame " << frames;
            EXPECT_FALSE(any_crosses(f.w.invalidations, c.moved)) << c.name << " frame " << frames;
        }
        EXPECT_EQ(f.area->scroll_position(true), c.to) << c.name;
    }
}

TEST(scroll_area_pixel_moves, what_cannot_move_is_painted_again) {
    struct refusal {
        char const* name;
        bool window_moves;
        double strip;
        vec2 to;
    };
    refusal const cases[] = {
        {"a window that cannot move pixels", false, 0, {8, 0}},
        // The strip stays put sideways and moves down: not both at once.
        {"both ways past a still strip", true, 20, {8, 13}},
    };
    for (refusal const& c : cases) {
        pixel_move_rig f(c.strip);
        f.w.moves_pixels = c.window_moves;
        // Clears the setup's invalidations, which could otherwise cover the viewport and satisfy
        // the check without any repaint by the scroll.
        f.w.invalidations.clear();
        f.area->set_scroll_position(c.to, false);
        EXPECT_TRUE(f.w.pixel_moves.empty()) << c.name;
        bool covered = false;
        // One rectangle has to cover the whole 90 x 90 by itself; several that cover it only
        // together do not count, while a larger one does.
        for (rect const& r : f.w.invalidations)
            covered = covered || (r.x0 <= 0 && r.y0 <= 0 && r.x1 >= 90 && r.y1 >= 90);
        EXPECT_TRUE(covered) << c.name;
    }
}

}  // namespace
