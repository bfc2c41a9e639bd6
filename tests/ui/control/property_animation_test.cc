// Property animations on a stepped clock: durations from distance and
// speed, smoothstep, jumps of values that cannot move smoothly, keyframes
// with and without loop, clocks before the start, and the speed ruling.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tests/support/toolkit/core_ready.h"
#include "tests/ui/theme/probe_control.h"
#include "ui/control/property_animation.h"
#include "ui/theme/interned_names.h"

namespace {

// The class callbacks must run before the look-ups, since it is they that declare the properties
// find_property searches for. The three stand for a number that can move smoothly, a colour that
// cannot, and a whole-number frame index.
struct PropertyAnimation : ::testing::Test {
    PropertyAnimation() {
        run_class_callbacks();
        opacity = probe_control_class.find_property(intern_name("opacity"));
        tint = probe_control_class.find_property(intern_name("tint"));
        texture = probe_control_class.find_property(intern_name("texture"));
    }
    SP<probe_control> probe = new probe_control;
    property const* opacity;
    property const* tint;
    property const* texture;
};

// From 0.3 to 0.9 at a speed of 5 takes 0.6 / 5 = 0.12 s. The second argument picks the curve, 0
// for linear and 1 for smoothstep, and the last is the start time.
TEST_F(PropertyAnimation, a_target_at_a_speed_lasts_its_distance_over_the_speed) {
    probe->set_opacity(0.3);
    property_animation linear(5, 0, probe.get(), opacity, value::make_double(0.9), 10);
    EXPECT_NEAR(linear.duration(), 0.12, 1e-12);
    EXPECT_EQ(linear.kind(), opacity->name_id());
    // 0.03 of 0.12 s is a quarter of the way, so 0.3 + 0.15.
    EXPECT_TRUE(linear.step(10.03));
    EXPECT_NEAR(probe->opacity(), 0.45, 1e-12);

    // Put back before the next animation is made, as that one takes its start value from the
    // property.
    probe->set_opacity(0.3);
    property_animation smooth(5, 1, probe.get(), opacity, value::make_double(0.9), 10);
    EXPECT_TRUE(smooth.step(10.06));
    EXPECT_NEAR(probe->opacity(), 0.6, 1e-12) << "halfway stays halfway with smoothstep";
    // The clock steps back from 10.06 on purpose: the value follows from the time alone, not from
    // the steps before.
    EXPECT_TRUE(smooth.step(10.03));
    EXPECT_NEAR(probe->opacity(), 0.3 + 0.6 * 0.15625, 1e-12) << "a quarter of the way: 3/16 - 2/64";
    // Past the end at 10.12 the target itself is set, so the exact comparison below holds with no
    // rounding left over.
    EXPECT_FALSE(smooth.step(10.125));
    EXPECT_EQ(probe->opacity(), 0.9);
}

// With no distance to measure, the duration is one over the speed, 1 / 4 = 0.25 s, and the jump
// comes at 0.125.
TEST_F(PropertyAnimation, values_that_cannot_move_smoothly_jump_halfway_through_one_over_the_speed) {
    probe->set_tint({0xff0000ff});
    property_animation colour(4, 0, probe.get(), tint, to_value(packed_color{0xff00ff00}), 0);
    EXPECT_EQ(colour.duration(), 0.25);
    EXPECT_TRUE(colour.step(0.12));
    EXPECT_EQ(probe->tint().rgba, 0xff0000ffu);
    // The new colour is in place, yet the animation runs on until its full 0.25 s are over.
    EXPECT_TRUE(colour.step(0.125));
    EXPECT_EQ(probe->tint().rgba, 0xff00ff00u);

    probe->set_opacity(0.5);
    // Had the kinds matched, the distance of 0.5 would have given 0.125 s. Differing kinds fall
    // under the jump rule instead.
    property_animation mixed(4, 0, probe.get(), opacity, value::make_int(1), 0);
    EXPECT_EQ(mixed.duration(), 0.25) << "an integer target of a double property";
}

// No distance means no duration, and the step at the very start time already ends it.
TEST_F(PropertyAnimation, a_target_equal_to_the_start_ends_at_the_first_step) {
    probe->set_opacity(0.5);
    property_animation same(5, 1, probe.get(), opacity, value::make_double(0.5), 3);
    EXPECT_EQ(same.duration(), 0);
    EXPECT_FALSE(same.step(3));
    EXPECT_EQ(probe->opacity(), 0.5);
}

TEST_F(PropertyAnimation, a_clock_before_the_start_counts_as_the_start) {
    probe->set_opacity(0.2);
    property_animation a(1, 0, probe.get(), opacity, value::make_double(0.8), 50);
    // Ten seconds early would put a linear move from 0.2 far below its start if the elapsed time
    // were not held at zero.
    EXPECT_TRUE(a.step(40));
    EXPECT_EQ(probe->opacity(), 0.2);
}

TEST_F(PropertyAnimation, a_speed_not_above_zero_or_not_finite_sets_the_target_at_the_first_step) {
    // Distance over speed would be endless, negative, not a number and zero in turn. All four are
    // treated as a duration of zero, so none of them keeps the animation running.
    float const speeds[] = {0, -2, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()};
    for (float speed : speeds) {
        probe->set_opacity(0.1);
        property_animation a(speed, 0, probe.get(), opacity, value::make_double(0.7), 0);
        EXPECT_EQ(a.duration(), 0) << speed;
        EXPECT_FALSE(a.step(0)) << speed;
        EXPECT_EQ(probe->opacity(), 0.7) << speed;
    }
}

TEST_F(PropertyAnimation, twenty_keyframes_repeat_every_one_point_six_seconds_when_looping) {
    std::vector<value> frames;
    for (int i = 0; i < 20; ++i) frames.push_back(value::make_int(100 + i));
    keyframed_property_animation looping(true, frames, probe.get(), texture, 10, 0.08);
    struct row {
        // The frame is the elapsed time over 0.08, rounded down. At 11.59 that is 1.59 / 0.08 =
        // 19.875, frame 119; at 11.61 the loop has begun again. The last row is three loops and
        // 0.17 s in, frame 102. Times sit beside the frame edges, not on them, so rounding cannot
        // tip a row.
        double at;
        unsigned int frame;
    } const rows[] = {{10, 100}, {10.079, 100}, {10.081, 101}, {11.59, 119}, {11.61, 100}, {10 + 1.6 * 3 + 0.17, 102}};
    for (row const& r : rows) {
        EXPECT_TRUE(looping.step(r.at));
        EXPECT_EQ(probe->texture(), r.frame) << r.at;
    }
    // That is about 1.25e13 frames, more than 32 bits hold, so wrapping must come before any
    // narrowing to an index. Just the range is checked below.
    EXPECT_TRUE(looping.step(1e12)) << "a long uptime neither overflows nor ends the loop";
    EXPECT_GE(probe->texture(), 100u);
    EXPECT_LT(probe->texture(), 120u);

    keyframed_property_animation once(false, frames, probe.get(), texture, 10, 0.08);
    EXPECT_TRUE(once.step(11.59));
    EXPECT_EQ(probe->texture(), 119u);
    EXPECT_FALSE(once.step(11.61));
    EXPECT_EQ(probe->texture(), 119u) << "the last frame stays";
}

TEST_F(PropertyAnimation, keyframes_before_the_start_set_nothing_and_keep_running) {
    // The frame would set 5, so the 1 still there after a step at 9 shows that nothing was
    // written.
    keyframed_property_animation a(false, {value::make_int(5)}, probe.get(), texture, 10, 0.1);
    probe->set_texture(1);
    EXPECT_TRUE(a.step(9));
    EXPECT_EQ(probe->texture(), 1u);
    // With no frames there is nothing to repeat, and loop does not keep it running.
    keyframed_property_animation empty(true, {}, probe.get(), texture, 0, 0.1);
    EXPECT_FALSE(empty.step(1));
}

}  // namespace
