// A control's position along one axis through keyframes.

#include "ui/control/position_animation.h"

#include <gtest/gtest.h>

#include "ui/control/control.h"
#include "ui/theme/interned_names.h"

namespace {

// The frame starts 20 high at x 3, and both must survive the move. Between 1.1 and 1.2 the top
// goes from 10 to 50.
TEST(PositionAnimation, y_frames_sampled_with_smoothstep_keep_the_size) {
    SP<control> c(new control);
    c->set_frame({3, 10, 13, 30});
    // Made with new and not deleted here, because add_animation below hands it to the control.
    auto* a = new position_animation(c.get(), position_animation::y_axis, position_animation::smoothstep);
    a->add_keyframe(1.0, 10);
    a->add_keyframe(1.1, 10);  // holds, then moves
    a->add_keyframe(1.2, 50);
    EXPECT_EQ(a->kind(), name_position_y);
    c->add_animation(a);
    struct {
        double at;
        double y0;
        bool running;
    } const samples[] = {
        {0.5, 10, true}, {1.05, 10, true}, {1.15, 30, true}, {1.125, 10 + 40 * 0.15625, true}, {1.2, 50, false},
    };
    // The fourth sample goes back in time from 1.15 to 1.125, so a step must depend on its time
    // alone. A quarter of the way, smoothstep gives 3/16 - 2/64 = 0.15625, hence 16.25.
    for (auto const& s : samples) {
        // At the last keyframe the step answers false but has still set the final 50.
        EXPECT_EQ(a->step(s.at), s.running) << s.at;
        EXPECT_NEAR(c->frame().y0, s.y0, 1e-9) << s.at;
        EXPECT_NEAR(c->frame().y1 - c->frame().y0, 20, 1e-9) << s.at;
        EXPECT_EQ(c->frame().x0, 3) << s.at;
    }
}

TEST(PositionAnimation, linear_x_equal_times_and_no_frames) {
    SP<control> c(new control);
    c->set_frame({0, 0, 10, 10});
    position_animation a(c.get(), position_animation::x_axis, position_animation::linear);
    EXPECT_FALSE(a.step(0)) << "no keyframes: done";
    EXPECT_EQ(a.kind(), name_position_x);
    a.add_keyframe(2, 100);
    a.add_keyframe(0, 0);
    // Keyframes are kept sorted by time, and equal times keep the order of adding: 0, 100, 40.
    a.add_keyframe(2, 40);  // after the one at the same time: the last value
    ASSERT_EQ(a.keyframes().size(), 3u);
    EXPECT_EQ(a.keyframes()[1].value, 100);
    EXPECT_TRUE(a.step(0.5));
    // A quarter of the way from 0 at time 0 to 100 at time 2.
    EXPECT_DOUBLE_EQ(c->frame().x0, 25);
    EXPECT_DOUBLE_EQ(c->frame().x1, 35);
    EXPECT_FALSE(a.step(2));
    EXPECT_DOUBLE_EQ(c->frame().x0, 40);
}

TEST(PositionAnimation, a_control_keeps_one_per_axis) {
    SP<control> c(new control);
    auto* first = new position_animation(c.get(), position_animation::y_axis, position_animation::smoothstep);
    auto* across = new position_animation(c.get(), position_animation::x_axis, position_animation::smoothstep);
    auto* second = new position_animation(c.get(), position_animation::y_axis, position_animation::smoothstep);
    c->add_animation(first);
    c->add_animation(across);
    // Same kind as first, so it takes that one's place; the x animation has another kind and
    // stays.
    c->add_animation(second);
    EXPECT_EQ(c->find_animation(name_position_y), second);
    EXPECT_EQ(c->find_animation(name_position_x), across);
}

}  // namespace
