// One dimension of a control's frame through keyframes, and the removal
// that follows a leaving control's animations.

#include "ui/control/size_animation.h"

#include <gtest/gtest.h>

#include "core/main_thread_queue.h"
#include "tests/core/run_queue_until.h"
#include "ui/control/control.h"
#include "ui/control/removal_animation.h"
#include "ui/theme/interned_names.h"

namespace {

// Steps animations by hand at chosen times and checks the control afterwards, so no clock is
// involved. The first test moves one edge of a frame through two keyframes: smoothstep at 1.05 is
// a quarter of the way from 1.0 to 1.2, giving 3 * 0.0625 - 2 * 0.015625 = 0.15625 and a width of
// 10 + 40 * 0.15625 = 16.25. The second lets a removal end, which leaves the work to the main
// queue, so that queue must run before the child loses its parent.
TEST(SizeAnimation, width_and_height_keep_the_top_left_corner) {
    struct {
        int axis;
        int interpolation;
        double at;
        rect frame;
        bool running;
    } const samples[] = {
        {size_animation::width_axis, keyframe_track::smoothstep, 0.5, {3, 4, 13, 24}, true},
        {size_animation::width_axis, keyframe_track::smoothstep, 1.05, {3, 4, 13 + 40 * 0.15625, 24}, true},
        {size_animation::width_axis, keyframe_track::linear, 1.05, {3, 4, 13 + 40 * 0.25, 24}, true},
        {size_animation::width_axis, keyframe_track::smoothstep, 1.2, {3, 4, 53, 24}, false},
        {size_animation::height_axis, keyframe_track::smoothstep, 1.1, {3, 4, 13, 4 + 35}, true},
        {size_animation::height_axis, keyframe_track::linear, 2.0, {3, 4, 13, 4 + 50}, false},
    };
    for (auto const& s : samples) {
        SP<control> c(new control);
        c->set_frame({3, 4, 13, 24});
        size_animation a(c.get(), s.axis, s.interpolation);
        // The first value equals the starting size, 10 wide or 20 high, so the sample at 0.5,
        // before this keyframe, expects an unchanged frame and a running animation.
        a.add_keyframe(1.0, s.axis == size_animation::width_axis ? 10 : 20);
        a.add_keyframe(1.2, 50);
        EXPECT_EQ(a.kind(), s.axis == size_animation::width_axis ? name_size_width : name_size_height);
        EXPECT_EQ(a.step(s.at), s.running) << s.at;
        EXPECT_EQ(c->frame().x0, s.frame.x0) << s.at;
        EXPECT_EQ(c->frame().y0, s.frame.y0) << s.at;
        EXPECT_NEAR(c->frame().x1, s.frame.x1, 1e-9) << s.at;
        EXPECT_NEAR(c->frame().y1, s.frame.y1, 1e-9) << s.at;
    }
    SP<control> c(new control);
    size_animation empty(c.get(), size_animation::width_axis, keyframe_track::linear);
    // With no keyframes there is nothing to wait for, so the first step already reports the end.
    EXPECT_FALSE(empty.step(0));
}

TEST(RemovalAnimation, takes_the_control_away_after_its_end) {
    SP<control> parent(new control);
    SP<control> child(new control);
    parent->add_child(child.get());
    child->add_animation(new removal_animation(child.get(), 2.0));
    EXPECT_TRUE(child->step_animations(1.9));
    // Running the queue here shows that the step at 1.9 queued no removal.
    run_due_items(&px_main_work_queue());
    EXPECT_EQ(child->parent(), parent.get());
    EXPECT_FALSE(child->step_animations(2.0));
    EXPECT_EQ(child->parent(), parent.get()) << "not while the tree steps";
    run_due_items(&px_main_work_queue());
    EXPECT_EQ(child->parent(), nullptr);
}

}  // namespace
