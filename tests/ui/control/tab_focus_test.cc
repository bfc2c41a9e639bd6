// The Tab key moving the focus through a panel of four controls.

#include "ui/control/tab_focus.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/interfaces/input_event.h"
#include "platform/interfaces/key_codes.h"
#include "tests/support/toolkit/fake_window.h"
#include "ui/control/messages.h"

namespace {

// Feeds made-up key events to the Tab handling and checks which control ends up with the focus,
// what is returned and what the out pointer receives. The fields accept focus and can claim to
// show completions, which makes the handler leave Tab to them. Most tests share a window whose
// root panel holds a box of four fields, so that an ancestor can be hidden as well as a field.
// They give one field the focus first, since the search starts from there.
struct field : control {
    bool accepts_focus() override { return true; }
    bool query_context(context_query const& query) override {
        if (query.key == substring("auto_complete_visible")) {
            // Operator 0 acts as equality here: the operand must be a bool equal to the flag, so a
            // query for false matches while no completions show. Another operator or operand kind
            // gives false.
            return query.op == 0 && query.operand.kind() == vkBOOL && query.operand.as_bool() == completing;
        }
        return control::query_context(query);
    }
    bool completing = false;
};

// The key code can be replaced so that the same helper also makes events for keys that must be
// ignored.
input_event tab(bool pressed, uint32_t modifiers = 0, int32_t code = key_codes::tab) {
    input_event e;
    e.kind = key;
    e.data.key.pressed = pressed ? 1 : 0;
    e.data.key.key = code;
    e.data.key.modifiers = modifiers;
    return e;
}

// A panel (the window's root) holding a box with four fields.
struct TabPanel : ::testing::Test {
    TabPanel() {
        w.attach_root(panel.get());
        panel->add_child(box.get());
        for (auto& f : fields) {
            f = SP<field>(new field);
            box->add_child(f.get());
        }
    }
    control* focused() {
        for (auto& f : fields) {
            if (f->has_focus()) return f.get();
        }
        return nullptr;
    }

    // Members are destroyed in reverse order, so the window, declared first, outlives this
    // fixture's references to the controls.
    fake_window w;
    SP<control> panel{new control};
    SP<control> box{new control};
    SP<field> fields[4];
};

TEST_F(TabPanel, tab_walks_forward_and_shift_tab_wraps_to_the_last) {
    control* out = nullptr;
    EXPECT_TRUE(handle_tab_key(panel.get(), tab(true), &out));
    EXPECT_EQ(out, fields[0].get()) << "no focus yet: the first";
    EXPECT_TRUE(handle_tab_key(panel.get(), tab(true), &out));
    EXPECT_EQ(focused(), fields[1].get());
    // Back to the first field, so that one step backward has to wrap round to the last.
    fields[0]->focus(nullptr);
    EXPECT_TRUE(handle_tab_key(panel.get(), tab(true, key_modifier::shift), &out));
    EXPECT_EQ(out, fields[3].get());
    EXPECT_EQ(focused(), fields[3].get());
    EXPECT_TRUE(handle_tab_key(panel.get(), tab(true), nullptr));
    EXPECT_EQ(focused(), fields[0].get()) << "forward from the last wraps";
}

TEST_F(TabPanel, hidden_controls_are_skipped_and_four_tries_end_the_search) {
    fields[0]->focus(nullptr);
    fields[1]->set_visible(false);
    EXPECT_TRUE(focus_next_control(panel.get(), true, nullptr));
    EXPECT_EQ(focused(), fields[2].get());

    // Hiding an ancestor hides the candidate too.
    fields[1]->set_visible(true);
    fields[0]->focus(nullptr);
    box->set_visible(false);
    control* out = nullptr;
    EXPECT_TRUE(focus_next_control(panel.get(), true, &out));
    EXPECT_EQ(out, nullptr);
    // The box must be visible again, or it would hide the candidates by itself and the next case
    // would prove nothing about the fields.
    box->set_visible(true);

    // All four hidden: the press is handled, the focus stays.
    for (auto& f : fields) f->set_visible(false);
    EXPECT_TRUE(handle_tab_key(panel.get(), tab(true), &out));
    EXPECT_EQ(out, nullptr);
    EXPECT_TRUE(fields[0]->is_in_focus_chain());
}

TEST_F(TabPanel, other_keys_and_modifiers_are_left_alone) {
    fields[0]->focus(nullptr);
    control* out = nullptr;
    // Shift is the one modifier accepted with Tab, as it picks the direction; combined with alt it
    // is refused too.
    EXPECT_FALSE(handle_tab_key(panel.get(), tab(true, key_modifier::ctrl), &out));
    EXPECT_FALSE(handle_tab_key(panel.get(), tab(true, key_modifier::shift | key_modifier::alt), &out));
    EXPECT_FALSE(handle_tab_key(panel.get(), tab(true, 0, key_codes::enter), &out));
    input_event click;
    click.kind = mouse_button;
    EXPECT_FALSE(handle_tab_key(panel.get(), click, &out));
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(focused(), fields[0].get());
}

TEST_F(TabPanel, a_focused_control_showing_completions_keeps_tab) {
    fields[2]->focus(nullptr);
    fields[2]->completing = true;
    // Press and release are both refused, so neither half of the keystroke is taken from the
    // control showing the list.
    EXPECT_FALSE(handle_tab_key(panel.get(), tab(true), nullptr));
    EXPECT_FALSE(handle_tab_key(panel.get(), tab(false), nullptr));
    EXPECT_EQ(focused(), fields[2].get());
    // An unfocused control's list does not count.
    fields[2]->completing = false;
    fields[0]->completing = true;
    EXPECT_TRUE(handle_tab_key(panel.get(), tab(true), nullptr));
    EXPECT_EQ(focused(), fields[3].get());
}

TEST(TabFocus, a_single_control_keeps_presses_but_consumes_releases) {
    fake_window w;
    SP<control> panel(new control);
    SP<field> only(new field);
    w.attach_root(panel.get());
    panel->add_child(only.get());
    only->focus(nullptr);
    // The sole control already has the focus and there is nowhere to move it, so the press is
    // reported as unhandled while the release is still consumed.
    EXPECT_FALSE(handle_tab_key(panel.get(), tab(true), nullptr));
    EXPECT_TRUE(handle_tab_key(panel.get(), tab(false), nullptr));
    EXPECT_FALSE(focus_next_control(nullptr, true, nullptr));
}

TEST(TabFocus, the_search_gives_up_after_four_hidden_candidates) {
    fake_window w;
    SP<control> panel(new control);
    w.attach_root(panel.get());
    std::vector<SP<field>> fields;
    for (int i = 0; i < 6; ++i) {
        fields.emplace_back(new field);
        panel->add_child(fields.back().get());
        // Fields 1 to 4 are hidden, so going forward from field 0 uses up all four tries just
        // before the visible field 5.
        if (i >= 1 && i <= 4) fields.back()->set_visible(false);
    }
    fields[0]->focus(nullptr);
    control* out = nullptr;
    EXPECT_TRUE(focus_next_control(panel.get(), true, &out));
    EXPECT_EQ(out, nullptr) << "the fifth control is never tried";
    EXPECT_TRUE(fields[0]->has_focus());
    // Backward from field 0 wraps to field 5 on the first try, so the limit does not matter.
    EXPECT_TRUE(focus_next_control(panel.get(), false, &out));
    EXPECT_EQ(out, fields[5].get()) << "backward it is the first candidate";
}

}  // namespace
