// Toggling a check box by press and by command, disabled boxes, toggle
// callbacks, focus, and the box's size and place.

#include <gtest/gtest.h>

#include "tests/support/toolkit/core_ready.h"
#include "tests/ui/support/drag_keeping_window.h"
#include "tests/ui/support/sized_control.h"
#include "ui/checkbox/checkbox_control.h"

namespace {

// Toggles a check box through presses and through its command, and checks the checked state, the
// focus and the layout. The fixture gives the focus to a second control at the start, so a test
// can tell whether the check box took it or left it alone. Presses go straight to on_input and
// take effect there, without waiting for the release.
struct Checkbox : ::testing::Test {
    Checkbox() : root(new control), box(new checkbox_control(false)), other(new sized_control({5, 5})) {
        root->set_frame({0, 0, 200, 200});
        w.attach_root(root.get());
        root->add_child(box.get());
        root->add_child(other.get());
        other->focusable = true;
        other->focus(nullptr);
    }
    // The focus sits on the inner box, not on the check box control around it.
    bool box_focused() const { return box->box()->has_focus(); }

    fake_window w;
    SP<control> root;
    SP<checkbox_control> box;
    SP<sized_control> other;
};

TEST_F(Checkbox, the_press_toggles_and_takes_the_focus) {
    EXPECT_TRUE(box->on_input(button_event(1, 1, 1, 1)));
    EXPECT_TRUE(box->is_checked());
    EXPECT_TRUE(box_focused());
    EXPECT_TRUE(box->on_input(button_event(1, 1, 1, 0)));
    EXPECT_TRUE(box->is_checked()) << "the release changes nothing";
    // The second press of a double click toggles again.
    box->on_input(button_event(1, 1, 1, 2));
    EXPECT_FALSE(box->is_checked());
}

TEST_F(Checkbox, a_right_click_neither_toggles_nor_is_consumed) {
    EXPECT_FALSE(box->on_input(button_event(1, 1, 2, 1)));
    EXPECT_FALSE(box->on_input(button_event(1, 1, 2, 0)));
    EXPECT_FALSE(box->is_checked());
    EXPECT_TRUE(other->has_focus());
}

TEST_F(Checkbox, a_disabled_box_changes_nothing_and_keeps_the_focus_where_it_is) {
    box->set_disabled(true);
    EXPECT_FALSE(box->accepts_focus());
    // A disabled box still consumes the press, though nothing changes.
    EXPECT_TRUE(box->on_input(button_event(1, 1, 1, 1)));
    EXPECT_FALSE(box->is_checked());
    EXPECT_TRUE(other->has_focus());
}

TEST_F(Checkbox, a_callback_decides_the_state_and_the_focus_still_moves) {
    std::vector<bool> asked;
    // The callback gets the current state and its return value becomes the new one, so returning
    // the argument blocks the toggle.
    box->set_toggle_callback([&asked](bool current) {
        asked.push_back(current);
        return current;
    });
    box->on_input(button_event(1, 1, 1, 1));
    EXPECT_EQ(asked, (std::vector<bool>{false}));
    EXPECT_FALSE(box->is_checked());
    EXPECT_TRUE(box_focused());
}

TEST_F(Checkbox, toggle_selected_through_the_focus_chain_toggles_like_a_click) {
    command* toggle = box->find_command("toggle_selected");
    ASSERT_NE(toggle, nullptr);
    EXPECT_TRUE(box->run_command("toggle_selected", value(), nullptr));
    EXPECT_TRUE(box->is_checked());
    EXPECT_TRUE(box_focused());
    box->set_disabled(true);
    // Being disabled stops the command as well as the press, so the box stays checked.
    box->run_command("toggle_selected", value(), nullptr);
    EXPECT_TRUE(box->is_checked());
}

TEST_F(Checkbox, the_box_takes_its_size_from_its_margins_and_sits_centred) {
    box->box()->set_content_margin({7, 6, 7, 6});
    box->set_content_margin({2, 3, 2, 3});
    size_constraints_answer const a = box->size_constraints(0, 0);
    EXPECT_EQ(a.minimum, (vec2{2 + 14 + 6 + 2, 3 + 12 + 3}));
    EXPECT_EQ(a.preferred, a.minimum);
    box->set_frame({0, 0, 100, 31});
    box->layout_if_needed();
    // The box is 14 by 12 from its own margins. Centred in a height of 31 it would start at 9.5,
    // which is taken down to 9.
    EXPECT_EQ(box->box()->frame(), (rect{2, 9, 16, 21}));
}

}  // namespace
