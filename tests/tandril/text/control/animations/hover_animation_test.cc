// The delayed hover: lit only once the delay has passed, never when the
// animation was removed first.

#include "tandril/text/control/animations/hover_animation.h"

#include <gtest/gtest.h>

#include "core/ref_counted.h"
#include "ui/control/control.h"

namespace {

// Times given to step_animations are absolute and the due time is inclusive. At 10.0 the animation
// due at 10.05 still waits, so the step returns true; at exactly 10.05 it lights the control, is
// removed, and the step returns false.
TEST(hover_animation, sets_the_hover_attribute_once_the_delay_has_passed) {
    SP<control> shown(new control);
    shown->add_animation(new hover_animation(shown.get(), 10.05));
    EXPECT_TRUE(shown->step_animations(10.0));
    EXPECT_FALSE(shown->attributes() & attr_hover);
    EXPECT_FALSE(shown->step_animations(10.05));
    EXPECT_TRUE(shown->attributes() & attr_hover);
    EXPECT_FALSE(shown->has_animations());
}

TEST(hover_animation, removing_it_first_cancels_the_hover) {
    SP<control> shown(new control);
    shown->add_animation(new hover_animation(shown.get(), 1));
    // Removal goes by kind, so no pointer to the animation is needed.
    shown->remove_animation(hover_animation::animation_kind());
    shown->step_animations(5);
    EXPECT_FALSE(shown->attributes() & attr_hover);
}

TEST(hover_animation, a_new_one_replaces_the_running_one) {
    SP<control> shown(new control);
    shown->add_animation(new hover_animation(shown.get(), 1));
    shown->add_animation(new hover_animation(shown.get(), 3));
    // Time 2 is past the first animation's due time of 1, so an unlit control here proves that
    // adding the second dropped the first.
    shown->step_animations(2);
    EXPECT_FALSE(shown->attributes() & attr_hover);
    shown->step_animations(3);
    EXPECT_TRUE(shown->attributes() & attr_hover);
}

}  // namespace
