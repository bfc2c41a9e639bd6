// Pressing, releasing, moving out and back, repeating and cancelling a
// button press; sizes and label placement; tool tip texts; icon panels and
// toggle buttons.

#include <gtest/gtest.h>

#include "tests/support/toolkit/core_ready.h"
#include "tests/ui/support/drag_keeping_window.h"
#include "tests/ui/support/sized_control.h"
#include "ui/bindings/key_binding_table.h"
#include "ui/button/button_drag_handler.h"
#include "ui/button/icon_button_panel.h"
#include "ui/control/messages.h"
#include "ui/control/tool_tip.h"
#include "ui/label/label_control.h"

namespace {

// Drives buttons through presses, drags and ticks, and checks their layout, tool tips and icon
// panels. A press goes in through on_input, which leaves a drag handler with the window; moves,
// the release and keys then go to that handler through send_to_drag. The fixture's button covers x
// 10 to 60 and y 10 to 30 in a 200 by 200 root, and its action records the modifiers of a click.
// The later tests build their own controls, and those that need a window attach the root control
// to it first.
struct Press : ::testing::Test {
    Press() : root(new control), button(new button_control) {
        root->set_frame({0, 0, 200, 200});
        w.attach_root(root.get());
        button->set_frame({10, 10, 60, 30});
        root->add_child(button.get());
        button->set_action([this](uint32_t modifiers) { clicks.push_back(modifiers); });
    }
    // Declared first and therefore destroyed last, after the fixture has let go of the button and
    // the root.
    drag_keeping_window w;
    SP<control> root;
    SP<button_control> button;
    // Holds one entry per run of the action, so its size is the number of clicks.
    std::vector<uint32_t> clicks;
};

TEST_F(Press, the_click_runs_once_on_a_release_over_the_button) {
    struct path_case {
        char const* name;
        std::vector<vec2> moves;
        vec2 release;
        std::size_t clicks;
    };
    // The frame's far edges are outside it: (59, 29) is still over the button and (60, 30) is not.
    // The last case has no moves, so it is the position of the release itself that decides whether
    // the click runs.
    path_case const cases[] = {
        {"still", {}, {20, 20}, 1},
        {"out and back in", {{100, 100}, {59, 29}}, {59, 29}, 1},
        {"released outside", {{100, 100}}, {100, 100}, 0},
        {"released on the far edge", {}, {60, 30}, 0},
    };
    for (path_case const& k : cases) {
        // The same button serves all cases, so the clicks of the one before must not be counted
        // again.
        clicks.clear();
        EXPECT_TRUE(button->on_input(button_event(20, 20, 1, 1)));
        ASSERT_EQ(w.held.size(), 1u) << k.name;
        EXPECT_TRUE(button->attributes() & attr_pressed) << k.name;
        for (vec2 m : k.moves) {
            EXPECT_EQ(w.send_to_drag(move_event(m.x, m.y)), drag_used) << k.name;
            // Checking the right and bottom edges is enough, because no move in the table lies
            // left of or above the button.
            bool const over = m.x < 60 && m.y < 30;
            EXPECT_EQ((button->attributes() & attr_hover) != 0, over) << k.name;
        }
        // The press carried no modifiers and this release carries 0x4, so the recorded value tells
        // which of the two events was used.
        EXPECT_EQ(w.send_to_drag(button_event(k.release.x, k.release.y, 1, 0, 0x4)), drag_finished) << k.name;
        EXPECT_TRUE(w.held.empty());
        EXPECT_EQ(clicks.size(), k.clicks) << k.name;
        // In the cases without a click the vector is empty and has no first element to read.
        if (k.clicks) {
            EXPECT_EQ(clicks[0], 0x4u) << "the release's modifiers";
        }
        EXPECT_FALSE(button->attributes() & (attr_pressed | attr_hover)) << k.name;
    }
}

// An unused answer leaves the press running, so all these events can go to the same handler. A
// second press of button 1 is not a release, since its click count is 2, and letting go of escape
// does nothing. Pressing escape ends the drag, clears the pressed state and runs no action.
TEST_F(Press, other_buttons_and_presses_are_not_taken_and_escape_ends_without_action) {
    button->on_input(button_event(20, 20, 1, 1));
    EXPECT_EQ(w.send_to_drag(button_event(20, 20, 2, 0)), drag_unused);
    EXPECT_EQ(w.send_to_drag(button_event(20, 20, 1, 2)), drag_unused);
    EXPECT_EQ(w.send_to_drag(key_event('a', true)), drag_unused);
    EXPECT_EQ(w.send_to_drag(key_event(key_codes::escape, false)), drag_unused);
    EXPECT_EQ(w.send_to_drag(key_event(key_codes::escape, true)), drag_finished);
    EXPECT_TRUE(clicks.empty());
    EXPECT_FALSE(button->attributes() & attr_pressed);
}

// on_input answers false for the right button whether or not an action is set. What the action
// changes is that a drag is then held, and the release hands its own position, (25, 21), to the
// action.
TEST_F(Press, a_right_press_needs_a_secondary_action_and_is_never_consumed) {
    EXPECT_FALSE(button->on_input(button_event(20, 20, 2, 1)));
    EXPECT_TRUE(w.held.empty());

    std::vector<vec2> at;
    button->set_secondary_action([&at](double x, double y) { at.push_back({x, y}); });
    EXPECT_FALSE(button->on_input(button_event(20, 20, 2, 1)));
    ASSERT_EQ(w.held.size(), 1u);
    EXPECT_EQ(w.send_to_drag(button_event(25, 21, 2, 0)), drag_finished);
    EXPECT_EQ(at, (std::vector<vec2>{{25, 21}}));
    EXPECT_TRUE(clicks.empty());
}

TEST_F(Press, a_held_repeat_button_gets_the_elapsed_time_and_no_click) {
    std::vector<double> elapsed;
    button->set_repeat_action([&elapsed](double seconds) { elapsed.push_back(seconds); });
    // The handler is made directly, with its button number and a start time of 10.0, so the test
    // sets the clock through tick.
    SP<button_drag_handler> press(new button_drag_handler(button.get(), 1, 10.0));
    press->tick(10.125);
    press->tick(10.25);
    press->handle_event(move_event(100, 100));
    press->tick(10.5);  // outside: no repeat
    press->handle_event(move_event(20, 20));
    // The time runs from the last repeat, not from the last tick: 10.75 - 10.25 is 0.5, with the
    // stretch spent outside included. The times are multiples of an eighth, which doubles hold
    // exactly, so the values can be compared for equality.
    press->tick(10.75);
    EXPECT_EQ(elapsed, (std::vector<double>{0.125, 0.125, 0.5}));
    // This release is over the button, where a plain button would click; with a repeat action set
    // it runs no click.
    EXPECT_EQ(press->handle_event(button_event(20, 20, 1, 0)), drag_finished);
    EXPECT_TRUE(clicks.empty());
}

TEST_F(Press, a_button_hovered_before_the_press_keeps_its_hover) {
    // The hover is set before the press, so the end of the press has to put back what it found
    // instead of clearing it.
    button->add_attributes(attr_hover, false);
    button->on_input(button_event(20, 20, 1, 1));
    w.send_to_drag(button_event(20, 20, 1, 0));
    EXPECT_TRUE(button->attributes() & attr_hover);
    // With this flag off, the pressed attribute outlasts the release until other code removes it.
    button->release_clears_pressed = false;
    button->on_input(button_event(20, 20, 1, 1));
    w.send_to_drag(button_event(20, 20, 1, 0));
    EXPECT_TRUE(button->attributes() & attr_pressed) << "the owner clears it itself";
}

TEST(Button, a_minimum_larger_than_the_child_keeps_the_minimum_and_centres_the_child) {
    SP<button_control> button(new button_control);
    SP<sized_control> icon(new sized_control({20, 10}, {20, 10}));
    button->add_child(icon.get());
    button->set_min_size({100, 30});
    button->set_content_margin({2, 1, 2, 1});
    size_constraints_answer const a = button->size_constraints(0, 0);
    // The margins are added to the minimum size: 100 + 2 + 2 is 104 and 30 + 1 + 1 is 32. The
    // child, at 20 by 10, is smaller and does not count.
    EXPECT_EQ(a.minimum, (vec2{104, 32}));
    EXPECT_EQ(a.preferred, (vec2{104, 32}));
    EXPECT_EQ(a.maximum.y, 32) << "never taller than the minimum";
    EXPECT_TRUE(std::isinf(a.maximum.x));
    button->set_frame({0, 0, 104, 32});
    button->layout_if_needed();
    // The spare room is split evenly: (104 - 20) / 2 is 42 and (32 - 10) / 2 is 11.
    EXPECT_EQ(icon->frame(), (rect{42, 11, 62, 21}));
}

TEST(Button, set_label_reuses_a_label_and_adds_one_after_an_icon) {
    SP<button_control> labelled(new button_control);
    labelled->set_label("first");
    labelled->set_label("second");
    ASSERT_TRUE(labelled->has_label_child());
    // The cast is valid because has_label_child was asserted just before.
    EXPECT_EQ(static_cast<label_control*>(labelled->first_child())->text(), "second");
    EXPECT_EQ(labelled->first_child()->next_sibling(), nullptr);

    SP<button_control> iconic(new button_control);
    SP<themed_control> icon(new themed_control);
    iconic->add_child(icon.get());
    iconic->set_label("text");
    // A label behind an icon does not count here, although the button now has one as its second
    // child.
    EXPECT_FALSE(iconic->has_label_child());
    ASSERT_NE(icon->next_sibling(), nullptr);
    EXPECT_EQ(icon->next_sibling()->theme_class(), &label_control_class);
}

TEST(Button, tool_tips_put_the_keys_after_the_first_line) {
    struct tip_case {
        char const* tip;
        char const* keys;
        char const* shown;
    };
    // The keys go in brackets before the first line break, or at the end if there is none. With an
    // empty tip they stand alone without brackets, and with no keys the tip is unchanged.
    tip_case const cases[] = {
        {"Close\nCloses the tab", "Ctrl+W", "Close (Ctrl+W)\nCloses the tab"},
        {"Close", "Ctrl+W", "Close (Ctrl+W)"},
        {"", "Ctrl+W", "Ctrl+W"},
        {"Close\nCloses", "", "Close\nCloses"},
    };
    for (tip_case const& k : cases) EXPECT_EQ(button_tool_tip_text(k.tip, k.keys), k.shown) << k.tip;

    SP<button_control> button(new button_control);
    EXPECT_EQ(button->has_tool_tip(0, 0), nullptr);
    // A command name is enough for a tool tip to be reported, even with no tip text set.
    button->set_command_name("close_file");
    EXPECT_NE(button->has_tool_tip(0, 0), nullptr);
}

// The lines of the tool tip the button makes in a window with these bindings.
std::vector<std::string> tip_lines(key_binding_table* table, char const* command, std::string tip) {
    fake_window w;
    w.set_key_bindings(table);
    SP<button_control> button(new button_control);
    // The button has to be in the window before the tip is made, since the bindings are set on the
    // window.
    w.attach_root(button.get());
    if (command) button->set_command_name(command);
    button->set_tool_tip(std::move(tip));
    SP<control> shown = button->create_tool_tip(tool_tip_request{}, 0, 0);
    std::vector<std::string> lines;
    // No control at all comes back when there is neither text nor a bound key, which gives an
    // empty list.
    if (!shown) return lines;
    for (control* label = shown->first_child(); label; label = label->next_sibling())
        lines.push_back(tool_tip_line(label));
    return lines;
}

TEST(Button, the_tool_tip_shows_the_keys_the_window_binds_to_its_command) {
    using namespace key_modifier;
    key_binding_table table;
    table.add({{{'w', ctrl, 0}}, "close_file", {}});
    // Two key presses in a row make up one binding, and the tip shows them in order with a comma
    // between.
    table.add({{{'k', ctrl, 0}, {'b', ctrl, 0}}, "toggle_side_bar", {}});
    // Shown only for its own command string, not for the bare name.
    table.add({{{'j', ctrl, 0}}, "toggle_side_bar {\"visible\": true}", {}});
    table.add({{{'q', ctrl | shift, 0}}, "close_file", {}});  // the later binding is the one shown
    table.add({{{0, 0, -1}}, "insert_any", {}});
    struct tip_case {
        char const* command;
        char const* tip;
        std::vector<std::string> lines;
    };
    tip_case const cases[] = {
        {"close_file", "Close\nCloses the tab", {"Close (Ctrl+Shift+Q)", "Closes the tab"}},
        {"close_file", "", {"Ctrl+Shift+Q"}},
        {"toggle_side_bar", "Side bar", {"Side bar (Ctrl+K, Ctrl+B)"}},
        {"unbound", "Nothing\nbound", {"Nothing", "bound"}},
        {"unbound", "", {}},
        {"insert_any", "Any character", {"Any character"}},
        {nullptr, "Plain", {"Plain"}},
    };
    for (tip_case const& k : cases)
        EXPECT_EQ(tip_lines(&table, k.command, k.tip), k.lines) << (k.command ? k.command : "no command") << " " << k.tip;
    // Without a table the window binds nothing.
    EXPECT_EQ(tip_lines(nullptr, "close_file", "Close"), std::vector<std::string>{"Close"});
}

TEST(IconButtonPanel, the_ends_carry_left_and_right) {
    SP<icon_button_panel> panel(new icon_button_panel);
    EXPECT_EQ(panel->theme_classes().to_string(), "icon_button_group");
    std::vector<button_control*> buttons;
    // buttons is captured by reference, so each call describes the buttons added up to then.
    auto const ends = [&buttons] {
        std::string out;
        for (button_control* b : buttons) {
            uint64_t const a = b->attributes();
            out += (a & attr_left ? "L" : "-");
            out += (a & attr_right ? "R" : "-");
            out += " ";
        }
        return out;
    };
    buttons.push_back(panel->add_button("icon_a", [] {}));
    EXPECT_EQ(ends(), "LR ");
    // The first button loses its right end as soon as another follows it, so the attributes are
    // updated on earlier buttons too.
    buttons.push_back(panel->add_button("icon_b", [] {}));
    buttons.push_back(panel->add_button("icon_c", [] {}));
    EXPECT_EQ(ends(), "L- -- -R ");
    buttons.push_back(panel->add_button("icon_d", [] {}));
    EXPECT_EQ(ends(), "L- -- -- -R ");
    EXPECT_EQ(buttons[1]->first_child()->theme_classes().to_string(), "icon_b");
}

TEST(IconButtonPanel, buttons_line_up_with_spacing_between) {
    SP<icon_button_panel> panel(new icon_button_panel);
    panel->set_spacing(3);
    std::vector<SP<button_control>> buttons;
    for (double width : {10.0, 20.0}) {
        buttons.emplace_back(new button_control);
        buttons.back()->set_min_size({width, 8});
        panel->add_icon_button("icon", buttons.back().get());
    }
    // The widths and one gap add up: 10 + 3 + 20 is 33. The second button therefore starts at 13.
    EXPECT_EQ(panel->size_constraints(100, 100).preferred, (vec2{33, 8}));
    panel->set_frame({0, 0, 33, 8});
    panel->layout_if_needed();
    EXPECT_EQ(buttons[0]->frame(), (rect{0, 0, 10, 8}));
    EXPECT_EQ(buttons[1]->frame(), (rect{13, 0, 33, 8}));
}

TEST(IconToggleButton, follows_its_value_and_flips_it_on_a_click) {
    // Declared ahead of the controls and so destroyed after them, because the toggle is given its
    // address.
    observable<bool> shown(true);
    drag_keeping_window w;
    SP<control> root(new control);
    root->set_frame({0, 0, 100, 100});
    w.attach_root(root.get());
    SP<icon_button_panel> panel(new icon_button_panel);
    root->add_child(panel.get());
    icon_toggle_button_control* toggle = panel->add_toggle("icon", &shown, "Show", "toggle_it");
    EXPECT_TRUE(toggle->attributes() & attr_selected);
    // Changing the value from outside reaches the button at once, with no event or layout in
    // between.
    shown.set(false, false);
    EXPECT_FALSE(toggle->attributes() & attr_selected);

    // No layout has run, so the frame is set by hand to make (5, 5) lie over the button for the
    // release.
    toggle->set_frame({0, 0, 20, 20});
    toggle->on_input(button_event(5, 5, 1, 1));
    w.send_to_drag(button_event(5, 5, 1, 0));
    EXPECT_TRUE(shown.current());
    EXPECT_TRUE(toggle->attributes() & attr_selected);
}

}  // namespace
