// Animated scrolling on a stepped clock, wheel and touch-pad input with
// axis locking and hand-off of the rest, overlay bar fading, and edge
// shadows.

#include <gtest/gtest.h>

#include <cmath>

#include "platform/interfaces/input_event.h"
#include "platform/interfaces/key_codes.h"
#include "render/interface_settings.h"
#include "tests/support/toolkit/recording_render_context.h"
#include "tests/ui/scroll/scroll_fixture.h"
#include "ui/scroll/scroll_animation.h"

namespace {

// Steps an animation from 0 to the distance at 1/60 s; the positions it
// reports, in order.
std::vector<double> steps_to(double distance, double speed) {
    // The speed lives in settings shared by the whole process, so it is saved here and put back
    // before returning; otherwise later tests would run at the speed of the last case.
    double const kept = ui_settings().scroll_speed;
    ui_settings().scroll_speed = speed;
    std::vector<double> positions;
    scroll_animation a(name_scrolly, [&positions](double p) { positions.push_back(p); }, 0, distance, distance, 0);
    // step returns false once the animation has ended, which stops the loop. The cap of 1000 steps
    // keeps an animation that never ends from hanging the test; it then fails on the step count.
    for (int i = 1; i <= 1000 && a.step(i / 60.0); ++i) {
    }
    ui_settings().scroll_speed = kept;
    return positions;
}

// The number of steps depends on the speed and hardly on the distance: 1 pixel and 250000 pixels
// must both arrive within the same narrow range of steps.
TEST(ScrollAnimation, any_distance_arrives_in_the_same_few_steps_without_overshooting) {
    struct speed_case {
        double speed;
        std::size_t fewest, most;
    };
    // At speed 1 the 8 or 9 steps of 1/60 s come to 0.13 to 0.15 s. Time does not scale inversely
    // with speed: half the speed takes about one and a half times as many steps, not twice as
    // many.
    speed_case const speeds[] = {{1, 8, 9}, {0.5, 12, 13}, {2, 5, 6}};
    for (speed_case const& k : speeds) {
        for (double distance : {1.0, 16.0, 100.0, 777.0, 10000.0, 250000.0}) {
            std::vector<double> const p = steps_to(distance, k.speed);
            EXPECT_GE(p.size(), k.fewest) << distance << " at " << k.speed;
            EXPECT_LE(p.size(), k.most) << distance << " at " << k.speed;
            // Calling back() on an empty vector is undefined, so the test stops here if nothing
            // was reported.
            ASSERT_FALSE(p.empty());
            // The comparison is exact on purpose: the last step has to land on the target itself,
            // not merely come close to it.
            EXPECT_EQ(p.back(), distance);
            for (std::size_t i = 1; i < p.size(); ++i) {
                EXPECT_GE(p[i], p[i - 1]) << distance;
                EXPECT_LE(p[i], distance) << distance;
            }
        }
    }
}

// Retargeting in mid-flight keeps the velocity. After three steps towards 1000 the target becomes
// 0, yet the next position is still beyond the turning point; only later does the motion come back
// and end at exactly 0.
TEST(ScrollAnimation, a_reversal_brakes_before_it_turns) {
    std::vector<double> p;
    scroll_animation a(name_scrolly, [&p](double v) { p.push_back(v); }, 0, 1000, 1000, 0);
    for (int i = 1; i <= 3; ++i) a.step(i / 60.0);
    double const turned_at = p.back();
    a.retarget(0, turned_at, turned_at);
    EXPECT_EQ(a.end_position(), 0);
    // Step times are absolute, so this goes on from 3/60 to 4/60 rather than starting again at
    // zero.
    a.step(4 / 60.0);
    EXPECT_GT(p.back(), turned_at) << "the old speed carries on first";
    for (int i = 5; i <= 200 && a.step(i / 60.0); ++i) {
    }
    EXPECT_EQ(p.back(), 0);
}

// The content is 300 by 1000, larger than the view both ways, so either axis can scroll. With both
// bars shown the view is 90 high, which puts the largest vertical position at 910.
struct Motion : ::testing::Test {
    Motion() {
        f.content->preferred = {300, 1000};
        f.relayout();
    }
    // Steps the area's animations at 1/60 s until they end.
    void run_animations() {
        // At most 600 steps, ten seconds of test time, so an animation that never ends cannot hang
        // the test.
        for (int i = 0; i < 600 && f.area->has_animations(); ++i) f.area->step_animations(f.clock.advance(1 / 60.0));
    }
    scroll_fixture f;
};

// Builds a notched wheel event. In these tests one notch moves 16 pixels vertically and 8
// horizontally.
input_event wheel(double dx, double dy, uint32_t modifiers = 0) {
    input_event e;
    e.kind = scroll;
    e.data.scroll.dx = dx;
    e.data.scroll.dy = dy;
    // sx and sy start as the full movement, and on_input leaves in them what it did not use. The
    // tests read them back to see what an enclosing area would receive.
    e.data.scroll.sx = dx;
    e.data.scroll.sy = dy;
    e.data.scroll.modifiers = modifiers;
    return e;
}

// Builds a smooth event measured in pixels. Its unused rest comes back in pixels_x and pixels_y,
// not in sx and sy as for a wheel.
input_event touch_pad(double px, double py) {
    input_event e;
    e.kind = scroll;
    e.data.scroll.pixels_x = px;
    e.data.scroll.pixels_y = py;
    e.data.scroll.smooth = 1;
    return e;
}

TEST_F(Motion, scroll_by_adds_to_the_running_target) {
    f.area->scroll_to({0, 100}, true, true);
    // scroll_position(false) gives the position being scrolled to, scroll_position(true) the one
    // shown now. Right after an animated scroll they differ: 100 against 0.
    EXPECT_EQ(f.area->scroll_position(false).y, 100);
    EXPECT_EQ(f.area->scroll_position(true).y, 0);
    f.area->step_animations(f.clock.advance(1 / 60.0));
    // The delta is added to the running target and not to the position shown, so 100 + 50 gives
    // 150 however far the first scroll has come. Quick successive scrolls therefore lose nothing.
    f.area->scroll_by({0, 50}, true, true);
    EXPECT_EQ(f.area->scroll_position(false).y, 150);
    run_animations();
    EXPECT_EQ(f.area->scroll_position(true).y, 150);
    EXPECT_EQ(f.target.at.y, 150);
}

TEST_F(Motion, an_unanimated_scroll_jumps_and_cancels_the_running_ones) {
    f.area->scroll_to({0, 300}, true, true);
    ASSERT_TRUE(f.area->has_animations());
    // The second argument asks for animation. Without it the area must also drop the running
    // animation, or its next step would pull the position away from 20 towards 300.
    f.area->scroll_to({0, 20}, false, true);
    EXPECT_FALSE(f.area->find_animation(name_scrolly));
    EXPECT_EQ(f.area->scroll_position(true).y, 20);
    double const kept = ui_settings().scroll_speed;
    ui_settings().scroll_speed = 0;
    f.area->scroll_to({0, 40}, true, true);
    ui_settings().scroll_speed = kept;
    EXPECT_EQ(f.area->scroll_position(true).y, 40) << "smooth scrolling is off at speed 0";
}

TEST_F(Motion, shift_with_a_vertical_wheel_scrolls_horizontally) {
    input_event e = wheel(0, 1, key_modifier::shift);
    EXPECT_TRUE(f.area->on_input(e));
    EXPECT_EQ(f.area->scroll_position(false), (vec2{8, 0}));

    // With horizontal scrolling off, the event goes on already turned: the two notches sit in sx,
    // sy is 0 and shift is cleared, so the next receiver sees a plain sideways scroll.
    f.target.horizontal = false;
    input_event across = wheel(0, 2, key_modifier::shift);
    EXPECT_FALSE(f.area->on_input(across)) << "nothing to scroll across: all of it goes on";
    EXPECT_EQ(across.data.scroll.modifiers, 0u);
    EXPECT_EQ(across.data.scroll.sx, 2);
    EXPECT_EQ(across.data.scroll.sy, 0);
}

TEST_F(Motion, mostly_vertical_touch_pad_motion_drops_its_small_sideways_part) {
    for (int i = 0; i < 10; ++i) {
        // The events are 20 ms apart, near enough to count as one gesture when the axis is chosen.
        // Their sideways parts would add up to 10 pixels, but x stays 0 while y reaches 100.
        f.clock.set(i * 0.02);
        f.area->on_input(touch_pad(1, 10));
    }
    EXPECT_EQ(f.area->scroll_position(true), (vec2{0, 100}));
    EXPECT_FALSE(f.area->has_animations()) << "touch pads move at once";

    // Without this pause the ten vertical samples would still weigh on the axis choice for the
    // diagonal event that follows.
    f.clock.advance(1);  // the old samples age out
    f.area->on_input(touch_pad(10, 10));
    EXPECT_EQ(f.area->scroll_position(true), (vec2{10, 110})) << "a diagonal keeps both parts";
}

TEST_F(Motion, a_notch_at_the_end_passes_its_rest_on_and_one_fully_used_is_consumed) {
    // There are 60 pixels left before the end at 910, so the 16 of one notch fit, the event is
    // used up and on_input returns true.
    f.area->scroll_to({0, 850}, false, true);
    input_event used = wheel(0, 1);
    EXPECT_TRUE(f.area->on_input(used));
    run_animations();
    EXPECT_EQ(f.area->scroll_position(true).y, 866);

    // A target far past the end is clamped to the last valid position.
    f.area->scroll_to({0, 1e6}, false, true);
    double const end = f.area->scroll_position(true).y;
    EXPECT_EQ(end, 1000 - 90) << "both bars take their room";
    input_event at_end = wheel(0, 1);
    EXPECT_FALSE(f.area->on_input(at_end));
    EXPECT_EQ(at_end.data.scroll.sy, 1) << "the whole notch goes to the enclosing area";

    f.area->scroll_to({0, end - 10}, false, true);
    // Only 10 pixels are left, so 25 splits into 10 scrolled here and 15 left in the event.
    // on_input returns false although the area did move, because a rest remains to be handed on.
    input_event partly = touch_pad(0, 25);
    EXPECT_FALSE(f.area->on_input(partly));
    EXPECT_EQ(partly.data.scroll.pixels_y, 15);
    EXPECT_EQ(partly.data.scroll.sy, 0);
}

TEST_F(Motion, ctrl_with_the_wheel_is_left_to_the_bindings) {
    input_event e = wheel(0, 1, key_modifier::ctrl);
    EXPECT_FALSE(f.area->on_input(e));
    EXPECT_EQ(f.area->scroll_position(false).y, 0);
    // Refusing the event also means leaving its amounts alone, so whoever handles ctrl with the
    // wheel gets the full notch.
    EXPECT_EQ(e.data.scroll.sy, 1);
}

TEST(OverlayBars, show_for_045_s_then_fade_by_06_s_unless_hovered) {
    scroll_fixture f({{"scroll_area_control", 0, "overlay", value::make_bool(true)}});
    f.content->preferred = {300, 300};
    f.relayout();
    f.clock.set(10);
    f.area->scroll_to({0, 30}, false, true);
    // The state is 1 while the bars show or fade after a scroll, 2 while the pointer is over one,
    // and 0 once they are gone.
    EXPECT_EQ(f.area->overlay_state(), 1);
    struct fade_case {
        double at;
        float opacity;
    };
    // The scroll happened at 10, so the bars stay opaque until 10.45 and fade over the next 0.15
    // s. At 10.525 half of that has passed: (0.525 - 0.45) / 0.15 = 0.5. The case at 10.7 checks
    // that they stay hidden.
    fade_case const cases[] = {{10.2, 1}, {10.45, 1}, {10.525, 0.5f}, {10.6, 0}, {10.7, 0}};
    for (fade_case const& k : cases) {
        f.area->update_overlay_fade(k.at);
        EXPECT_NEAR(f.area->vertical_bar()->puck()->opacity(), k.opacity, 1e-6) << k.at;
        EXPECT_EQ(f.area->vertical_bar()->puck()->visible(), k.opacity > 0) << k.at;
        EXPECT_FALSE(f.area->vertical_bar()->track()->visible()) << "the track shows only on hover";
    }
    EXPECT_EQ(f.area->overlay_state(), 0);

    f.clock.set(20);
    f.area->note_scroll_activity();
    f.area->on_scroll_bar_hover(f.area->vertical_bar(), true);
    EXPECT_EQ(f.area->overlay_state(), 2);
    // Five seconds after the last activity the bars would be long gone; hovering holds them at
    // full opacity.
    f.area->update_overlay_fade(25);
    EXPECT_EQ(f.area->vertical_bar()->puck()->opacity(), 1);
    EXPECT_EQ(f.area->vertical_bar()->track()->opacity(), 1);
    EXPECT_TRUE(f.area->vertical_bar()->track()->visible());
    EXPECT_FALSE(f.area->horizontal_bar()->track()->visible());

    f.clock.set(30);
    f.area->on_scroll_bar_hover(f.area->vertical_bar(), false);
    // The time counts from the moment of leaving, with the same hold before the fade: 0.525 s
    // after 30 gives half opacity, as in the table above.
    f.area->update_overlay_fade(30.525);
    EXPECT_NEAR(f.area->vertical_bar()->puck()->opacity(), 0.5, 1e-6) << "leaving starts the fade";
}

TEST(EdgeShadows, fade_in_over_the_first_sixteen_pixels_and_sizes_stop_at_16) {
    scroll_fixture f({{"scroll_area_control", 0, "top_shadow", value(value_array{value::make_int(0),
                                                                 value::make_int(0), value::make_int(0),
                                                                 value::make_int(128)})},
                      {"scroll_area_control", 0, "top_shadow_size", value::make_int(40)}});
    f.content->preferred = {50, 300};
    f.relayout();
    EXPECT_EQ(f.area->top_shadow_size(), 16);

    recording_render_context at_top;
    f.area->draw_overlay(&at_top, {});
    EXPECT_TRUE(at_top.log.empty());

    f.area->scroll_to({0, 8}, false, true);
    recording_render_context half;
    f.area->draw_overlay(&half, {});
    // Scrolled by 8 of the 16 pixels, the shadow has half its strength: alpha 128 becomes 64, held
    // in the top byte of the color. The other end of the gradient is fully transparent.
    uint32_t const c1 = 64u << 24, c0 = 0;
    EXPECT_EQ(half.log, (std::vector<std::string>{"save 0",
                                                  "gradient " + std::to_string(c1) + " " + std::to_string(c0) +
                                                      " 0 0 90 16",
                                                  "restore"}));
    // The area is still scrolled by 8, so the empty log comes from the switch alone.
    f.area->set_draw_shadows(false);
    recording_render_context off;
    f.area->draw_overlay(&off, {});
    EXPECT_TRUE(off.log.empty());
}

}  // namespace

namespace {

TEST(ContentSizeAnimation, the_scrolled_size_follows_the_keyframes_then_the_content_again) {
    scroll_fixture f;
    f.area->pin_bottom = false;
    f.content->preferred = {50, 50};
    f.relayout();
    // The frames are out of order and two share time 1. They are sorted by time, and of the two at
    // time 1 the later one listed, 300, sets the end: the 200 expected halfway lies between 100
    // and 300.
    content_size_keyframe const frames[] = {{1, 50, 400}, {0, 50, 100}, {1, 50, 300}};
    f.area->animate_content_size(frames, 3);
    struct size_case {
        double at;
        double extent;
    };
    // Easing is 3t² - 2t³: at 0.25 that is 0.1875 - 0.03125 = 0.15625. Going back from 0.5 to 0.25
    // shows that the size follows from the time alone. After the end the extent is 100, the view's
    // height, as the content is only 50 high.
    size_case const cases[] = {{0.5, 200}, {0.25, 100 + 200 * 0.15625}, {2, 100}};
    for (size_case const& k : cases) {
        f.area->step_animations(k.at);
        f.area->layout_if_needed();
        EXPECT_DOUBLE_EQ(f.area->scroll_extent().y, k.extent) << k.at;
    }
    EXPECT_FALSE(f.area->find_animation(name_scroll_target_size)) << "ended after the last keyframe";

    f.area->animate_content_size(frames, 3);
    f.area->step_animations(0.5);
    f.area->stop_content_size_animation();
    f.area->layout_if_needed();
    EXPECT_EQ(f.area->scroll_extent().y, 100) << "stopping gives the measured size back";
    EXPECT_EQ(f.area->size_constraints(100, 100).preferred.y, 50);
}

TEST(ContentSizeAnimation, an_area_going_away_unbinds_its_animation) {
    // The target and the content are declared outside the block, so they outlive the area, which
    // goes away while its animation is still running.
    test_scroll_target target;
    SP<content_control> content(new content_control);
    {
        SP<scroll_area_control> area(new scroll_area_control(content.get(), &target));
        content_size_keyframe const frames[] = {{0, 10, 10}, {1, 20, 20}};
        area->animate_content_size(frames, 2);
        area->animate_content_size(frames, 2);  // replacing keeps the new override
        // The first keyframe applies at once, before any step. Ending the replaced animation must
        // not clear the size that the new one has set.
        EXPECT_EQ(area->size_constraints(0, 0).preferred, (vec2{10, 10}));
    }
    // The target must forget the area when it is destroyed, or it would keep a dangling pointer.
    EXPECT_EQ(target.container, nullptr);
}

}  // namespace
