// The mouse-binding matcher: scroll steps with their remainders, click
// counts, the held button's own bit, releases tied to their press, and the
// "event" argument.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/command_string.h"
#include "platform/interfaces/input_event.h"
#include "platform/interfaces/key_codes.h"
#include "tests/support/log_lines.h"
#include "ui/bindings/pointer_binding_matcher.h"

namespace {

// Feeds events to a pointer_binding_matcher over a hand-made table and checks the command and
// repeat count it answers with. Small helpers build the events and bindings, and text_of turns a
// null command into a printable word. The table is handed over by address, so it is declared ahead
// of its matcher and outlives it. A matcher keeps the scroll remainder and the last press between
// events, so the order of calls within a test matters.
input_event scrolled(double dy, double dx = 0) {
    input_event e{};
    e.kind = scroll;
    e.data.scroll.x = 10;
    e.data.scroll.y = 20;
    e.data.scroll.dx = dx;
    e.data.scroll.dy = dy;
    return e;
}

// clicks of 0 makes this a release. The modifiers carry held mouse buttons as well as keys: bit
// value 1 is button 1 and 2 is button 2.
input_event button(int number, uint8_t clicks, uint32_t modifiers = 0, double x = 30, double y = 40) {
    input_event e{};
    e.kind = mouse_button;
    e.data.mouse_button.x = x;
    e.data.mouse_button.y = y;
    e.data.mouse_button.button = number;
    e.data.mouse_button.clicks = clicks;
    e.data.mouse_button.modifiers = modifiers;
    return e;
}

// A count of 0 fits any click count. An empty press or release text means that half of the click
// runs nothing, though the binding can still be the one found.
pointer_binding bound(int32_t button_number, int32_t count, uint32_t modifiers, std::string press,
                      std::string release) {
    pointer_binding b;
    b.button = button_number;
    b.count = count;
    b.modifiers = modifiers;
    b.press_command = std::move(press);
    b.release_command = std::move(release);
    return b;
}

std::string text_of(pointer_binding_matcher::match_result const& r) { return r.command ? r.command : "<none>"; }

TEST(pointer_binding_matcher, scroll_steps_carry_fractions_over) {
    pointer_binding_table table;
    table.bindings.push_back(bound(scroll_down_button, 0, 0, "", "scroll_down"));
    table.bindings.push_back(bound(scroll_up_button, 0, 0, "", "scroll_up"));
    table.bindings.push_back(bound(scroll_right_button, 0, 0, "", "scroll_right"));
    pointer_binding_matcher matcher;
    matcher.set_table(&table);
    // 0.4 three times: one step on the third with 0.2 left, so two more
    // reach 1.0 only on the fifth.
    std::vector<int> repeats;
    for (int i = 0; i < 5; ++i) {
        auto const r = matcher.handle_event(scrolled(0.4), 1.0);
        repeats.push_back(r.command ? r.repeat : 0);
    }
    EXPECT_EQ(repeats, (std::vector<int>{0, 0, 1, 0, 1}));

    // Whole steps are taken and the fraction is held back: 2.5 gives two steps down, -1.2 one step
    // up. Vertical movement goes first, so dy 1.0 with dx 3.0 gives one step down and no step
    // right. With dy 0.5 there is no whole vertical step, and dx 3.0 gives three steps right. In
    // the last row neither axis reaches a whole step.
    struct step {
        double dy, dx;
        std::string command;
        int repeat;
    };
    // Fresh matchers, so nothing carries between rows.
    for (step const& s : {step{2.5, 0, "scroll_down", 2}, step{-1.2, 0, "scroll_up", 1},
                          step{0.5, 3.0, "scroll_right", 3}, step{1.0, 3.0, "scroll_down", 1},
                          step{0.3, -0.7, "<none>", 0}}) {
        pointer_binding_matcher fresh;
        fresh.set_table(&table);
        auto const r = fresh.handle_event(scrolled(s.dy, s.dx), 1.0);
        EXPECT_EQ(text_of(r), s.command) << s.dy << " " << s.dx;
        // Without a command the repeat count is not looked at, so the 0 in the last row is a
        // filler.
        if (r.command) {
            EXPECT_EQ(r.repeat, s.repeat) << s.dy << " " << s.dx;
        }
    }
}

// Two scrolls of 0.9 would add up to 1.8 and give a step. The press between them drops the first
// 0.9, even though no binding exists for button 1, so the second scroll starts again from zero.
TEST(pointer_binding_matcher, a_button_event_clears_the_scroll_remainder) {
    pointer_binding_table table;
    table.bindings.push_back(bound(scroll_down_button, 0, 0, "", "scroll_down"));
    pointer_binding_matcher matcher;
    matcher.set_table(&table);
    matcher.handle_event(scrolled(0.9), 1.0);
    matcher.handle_event(button(1, 1), 1.0);
    EXPECT_EQ(matcher.handle_event(scrolled(0.9), 1.0).command, nullptr);
}

// Modifiers have to be equal, not merely contained: ctrl with a double click finds nothing,
// because ctrl_click wants a count of 1 and the other bindings for button 1 want no modifiers. The
// one bit left out of the comparison is that of the pressed button itself. A triple click has no
// binding of its own and falls back to the one with count 0.
TEST(pointer_binding_matcher, click_counts_modifiers_and_the_held_buttons_own_bit) {
    pointer_binding_table table;
    table.bindings.push_back(bound(1, 0, 0, "any_click", ""));
    table.bindings.push_back(bound(1, 2, 0, "double_click", ""));
    table.bindings.push_back(bound(1, 1, key_modifier::ctrl, "ctrl_click", ""));
    table.bindings.push_back(bound(2, 0, 0, "right_click", ""));
    pointer_binding_matcher matcher;
    matcher.set_table(&table);
    struct row {
        int button;
        uint8_t clicks;
        uint32_t modifiers;
        char const* name;
    };
    for (row const& r : {row{1, 1, 0, "any_click"}, row{1, 2, 0, "double_click"}, row{1, 3, 0, "any_click"},
                         row{1, 1, key_modifier::ctrl, "ctrl_click"}, row{1, 2, key_modifier::ctrl, "<none>"},
                         // The bit of value 1 is button 1's own, as touch presses carry it.
                         row{1, 1, 0x1, "any_click"}, row{1, 2, 0x1, "double_click"},
                         // Button 2's own bit is 2: held, it is ignored too; button 1's is not.
                         row{2, 1, 0x2, "right_click"}, row{2, 1, 0x1, "<none>"},
                         row{3, 1, 0, "<none>"}}) {
        std::string const text = text_of(matcher.handle_event(button(r.button, r.clicks, r.modifiers), 1.0));
        std::string name = text.substr(0, text.find(' '));
        EXPECT_EQ(name, r.name) << "button " << r.button << " clicks " << int(r.clicks) << " mods " << r.modifiers;
    }
}

TEST(pointer_binding_matcher, press_and_release_texts_carry_the_event_in_logical_units) {
    pointer_binding_table table;
    table.bindings.push_back(bound(1, 0, 0, "", "drag_select {\"by\": \"words\"}"));
    table.bindings.push_back(bound(2, 0, 0, "context_menu", ""));
    pointer_binding_matcher matcher;
    matcher.set_table(&table);

    // Scale 2.0 turns the position (50, 70) into (25, 35) in the event argument. The button number
    // is not scaled.
    auto const press = matcher.handle_event(button(2, 1, 0, 50, 70), 2.0);
    ASSERT_NE(press.command, nullptr);
    EXPECT_EQ(press.repeat, 1);
    substring name;
    value args;
    ASSERT_TRUE(parse_command_string(substring(press.command), &name, &args));
    EXPECT_EQ(name.str(), "context_menu");
    // This pointer is obtained from args, which is parsed into again for the release below, so the
    // reads through it all come before that.
    value const* event = nullptr;
    ASSERT_TRUE(args.get_object_member("event", &event));
    double x = 0, y = 0;
    int which = 0;
    value member;
    ASSERT_TRUE(event->get_member("x", &member) && member.copy_to(&x));
    ASSERT_TRUE(event->get_member("y", &member) && member.copy_to(&y));
    ASSERT_TRUE(event->get_member("button", &which));
    EXPECT_EQ(x, 25);
    EXPECT_EQ(y, 35);
    EXPECT_EQ(which, 2);

    // The release binding of button 1 keeps its own arguments beside "event".
    EXPECT_EQ(matcher.handle_event(button(1, 1, 0, 8, 6), 1.0).command, nullptr);
    // The press just before returned nothing but is still needed: without it the release would
    // find no binding.
    auto const release = matcher.handle_event(button(1, 0, 0, 8, 6), 1.0);
    ASSERT_NE(release.command, nullptr);
    ASSERT_TRUE(parse_command_string(substring(release.command), &name, &args));
    std::string by;
    EXPECT_TRUE(args.get_member("by", &by));
    EXPECT_EQ(by, "words");
    EXPECT_TRUE(args.has_member("event"));
}

TEST(pointer_binding_matcher, a_release_matches_only_after_its_own_press) {
    pointer_binding_table table;
    table.bindings.push_back(bound(1, 0, 0, "", "release_one"));
    table.bindings.push_back(bound(1, 2, 0, "", "release_double"));
    pointer_binding_matcher matcher;
    matcher.set_table(&table);
    // No press yet, another button's press, a forgotten press.
    EXPECT_EQ(matcher.handle_event(button(1, 0), 1.0).command, nullptr);
    // Button 2 has no binding here, yet its press is not accepted as the one that belongs to a
    // release of button 1.
    matcher.handle_event(button(2, 1), 1.0);
    EXPECT_EQ(matcher.handle_event(button(1, 0), 1.0).command, nullptr);
    matcher.handle_event(button(1, 1), 1.0);
    matcher.reset_press();
    EXPECT_EQ(matcher.handle_event(button(1, 0), 1.0).command, nullptr);
    // The release finds the binding of its press's click count.
    matcher.handle_event(button(1, 2), 1.0);
    // A release event carries a click count of 0, so the 2 has to come from the remembered press.
    // Both bindings fit a double click and the later one in the table is taken.
    std::string const text = text_of(matcher.handle_event(button(1, 0), 1.0));
    EXPECT_EQ(text.substr(0, text.find(' ')), "release_double");
}

TEST(pointer_binding_matcher, contexts_are_checked_at_the_event_position_and_the_last_fitting_binding_wins) {
    pointer_binding_table table;
    table.bindings.push_back(bound(1, 0, 0, "plain", ""));
    pointer_binding guarded = bound(1, 0, 0, "guarded", "");
    // The check below looks at the key and the position, so the operator and the operand have no
    // part in the outcome.
    guarded.contexts.push_back({"side", 0, value("left")});
    table.bindings.push_back(guarded);
    pointer_binding_matcher matcher;
    matcher.set_table(&table);
    std::vector<double> asked_at;
    // The lambda keeps a reference to asked_at, so it sees the event positions as the matcher
    // passes them on.
    matcher.set_context_check(
        [&](binding_context const& c, void*, double x, double) {
            asked_at.push_back(x);
            return c.key == "side" && x < 50;
        },
        nullptr);
    std::string left = text_of(matcher.handle_event(button(1, 1, 0, 10, 0), 1.0));
    std::string right = text_of(matcher.handle_event(button(1, 1, 0, 90, 0), 1.0));
    EXPECT_EQ(left.substr(0, left.find(' ')), "guarded");
    EXPECT_EQ(right.substr(0, right.find(' ')), "plain");
    // One call per event: the plain binding has no contexts and asks nothing. At x 10 the guarded
    // binding passes and wins as the later one; at x 90 it fails and the search falls back to the
    // plain one.
    EXPECT_EQ(asked_at, (std::vector<double>{10, 90}));
}

TEST(pointer_binding_matcher, an_unparsable_binding_is_logged_and_matches_nothing) {
    test_support::log_lines log;
    pointer_binding_table table;
    // The brace opens an argument object that is not closed, so the text cannot be split into a
    // name and arguments.
    table.bindings.push_back(bound(1, 0, 0, "broken {", ""));
    pointer_binding_matcher matcher;
    matcher.set_table(&table);
    EXPECT_EQ(matcher.handle_event(button(1, 1), 1.0).command, nullptr);
    EXPECT_EQ(log.containing("Unable to parse command: broken {").size(), 1u);
    // A matcher that was given no table answers with a null command as well.
    pointer_binding_matcher no_table;
    EXPECT_EQ(no_table.handle_event(button(1, 1), 1.0).command, nullptr);
}

}  // namespace
