// Key and mouse bindings in a window: chords against the stepped clock,
// later bindings, compositions, any-character bindings, "noop", contexts
// along the focus chain, scroll steps, click counts and released presses.

#include <gtest/gtest.h>

#include "platform/interfaces/key_codes.h"
#include "plugin/api_log.h"
#include "render/ui_scale.h"
#include "tests/platform/window/display/window_test_rig.h"
#include "tests/support/log_lines.h"
#include "tests/support/toolkit/core_ready.h"

namespace {

using namespace window_tests;

// The tests open real windows over a probe control tree, feed them key, character, pointer and
// scroll input, and compare the probes' log with what the bindings should have run. Bindings go
// into the fixture's tables, which the factory passes to its windows by pointer. The answer of a
// simulated event tells whether something took it, which can be true with no command run, as for
// the first half of a chord. Chord timing follows a stepped clock, so nothing waits for real time.
// The log keeps growing within a test, so it is cleared before each new expectation.
constexpr uint32_t ctrl = key_modifier::ctrl;

// Each context name becomes a condition comparing with true, so a binding made without names
// applies everywhere. A key spec is written as key, modifiers, character: {'k', ctrl, 0} is a key,
// {0, 0, 'j'} a typed character.
key_binding bind_keys(std::vector<key_spec> keys, char const* command, std::vector<char const*> contexts = {}) {
    key_binding b;
    b.keys = std::move(keys);
    b.command = command;
    for (char const* c : contexts) b.contexts.push_back({c, 0, value::make_bool(true)});
    return b;
}

struct window_bindings_threads : ::testing::Test {
    void SetUp() override {
        rig = test_support::started_gtk();
        if (!rig->error().empty()) GTEST_SKIP() << rig->error();
        // The clock is replaced only once the display is known to work. GoogleTest runs TearDown
        // after a skipped SetUp too, and resetting the clock there is harmless.
        set_ui_clock(stepped_clock);
    }
    void TearDown() override { set_ui_clock(nullptr); }

    test_support::display_rig* rig = nullptr;
    manual_timers timers;
    key_binding_table keys;
    pointer_binding_table mice;
    // The factory keeps pointers to the tables and timers, so it is declared after them and
    // destroyed before them.
    default_window_factory factory{&keys, &mice, nullptr, &timers};
    probe_log log;
    // Declared last and so released first, while the log it writes to is still alive.
    SP<probe_control> root{new probe_control("root", &log)};
};

// Checks both sides of the limit: at exactly 1500 ms the second key still completes the chord, at
// 1501 ms it does not. In the first half the chord runs although b_alone was added later and also
// matches ctrl+b.
TEST_F(window_bindings_threads, a_chord_holds_for_1500_ms) {
    keys.add(bind_keys({{'k', ctrl, 0}, {'b', ctrl, 0}}, "chord"));
    keys.add(bind_keys({{'b', ctrl, 0}}, "b_alone"));
    root->commands = {"chord", "b_alone"};
    made_window w(&factory, root.get(), "Chord");
    EXPECT_TRUE(w.key_press('k', ctrl));
    // The first key is taken, since a chord is pending, but nothing may run yet.
    EXPECT_TRUE(log.starting("root run").empty());
    w.key_press('k', ctrl, 0);  // releases pass by
    step_ms(1500);
    EXPECT_TRUE(w.key_press('b', ctrl));
    EXPECT_EQ(log.starting("root run"), (std::vector<std::string>{"root run chord null"}));

    log.lines.clear();
    w.key_press('k', ctrl);
    step_ms(1501);
    // The stale ctrl+k is dropped; ctrl+b runs alone.
    EXPECT_TRUE(w.key_press('b', ctrl));
    EXPECT_EQ(log.starting("root run"), (std::vector<std::string>{"root run b_alone null"}));
}

TEST_F(window_bindings_threads, a_modifier_pressed_and_released_alone_is_fed_as_a_release) {
    // The modifier bit is part of the spec because a release still reports the key as held. The
    // press below carries modifiers 0, the release carries shift, and only the release matches.
    key_binding tapped = bind_keys({{key_codes::shift, key_modifier::shift, 0}}, "shift_tapped");
    keys.add(tapped);
    root->commands = {"shift_tapped"};
    made_window w(&factory, root.get(), "Shift");
    w.key_press(key_codes::shift, 0);
    EXPECT_TRUE(w.key_press(key_codes::shift, key_modifier::shift, 0));
    EXPECT_EQ(log.starting("root run"), (std::vector<std::string>{"root run shift_tapped null"}));
    log.lines.clear();
    // Shift, a, then shift's release: the last pressed key is a.
    w.key_press(key_codes::shift, 0);
    w.key_press('a', key_modifier::shift);
    w.key_press(key_codes::shift, key_modifier::shift, 0);
    EXPECT_TRUE(log.starting("root run").empty());
}

// The order of adding decides here: the single key comes after the chord, so ctrl+k runs at once
// instead of waiting for a second key.
TEST_F(window_bindings_threads, a_later_single_key_binding_wins_over_the_chord) {
    keys.add(bind_keys({{'k', ctrl, 0}, {'b', ctrl, 0}}, "chord"));
    keys.add(bind_keys({{'k', ctrl, 0}}, "k_alone"));
    root->commands = {"chord", "k_alone"};
    made_window w(&factory, root.get(), "Later");
    EXPECT_TRUE(w.key_press('k', ctrl));
    EXPECT_EQ(log.starting("root run"), (std::vector<std::string>{"root run k_alone null"}));
}

TEST_F(window_bindings_threads, a_character_chord_composes_then_cancels_or_commits) {
    keys.add(bind_keys({{0, 0, 'j'}, {0, 0, 'j'}}, "double_j"));
    root->commands = {"double_j"};
    // Lets the root show the pending character as a composition, which is what the compose, cancel
    // and commit lines record.
    root->composing = true;
    made_window w(&factory, root.get(), "Compose");
    EXPECT_TRUE(w.typed('j'));
    EXPECT_EQ(log.lines, (std::vector<std::string>{"root compose", "root character"}));
    log.lines.clear();
    EXPECT_TRUE(w.typed('j'));
    // The provisional j has to be withdrawn before the command runs, or it would stay in the text.
    // The order of the two lines is therefore part of the check.
    EXPECT_EQ(log.lines, (std::vector<std::string>{"root cancel", "root run double_j null"}));

    log.lines.clear();
    // Starts a fresh composition; its own lines are cleared so that only the effects of x remain.
    w.typed('j');
    log.lines.clear();
    // Another character: the pending j becomes text, then x is handled.
    w.typed('x');
    EXPECT_EQ(log.lines, (std::vector<std::string>{"root commit", "root character"}));
}

TEST_F(window_bindings_threads, any_character_bindings_get_the_character_and_noop_swallows) {
    // The tables are declared before the window that will point to them, so they outlive it.
    key_binding_table with_object, with_null;
    // Character -1 matches whatever is typed. The typed character replaces the "character" member
    // of the command's argument and leaves "kind" alone: 0xe9 arrives as the UTF-8 bytes c3 a9 in
    // place of "old".
    with_object.add(bind_keys({{0, 0, -1}}, "insert_any {\"kind\": 1, \"character\": \"old\"}"));
    // With no argument object in the command, one is made that holds just the character.
    with_null.add(bind_keys({{0, 0, -1}}, "insert_any"));
    with_null.add(bind_keys({{'n', ctrl, 0}}, "noop"));
    root->commands = {"insert_any"};
    made_window w(&factory, root.get(), "Any");
    w.impl->set_key_bindings(&with_object);
    EXPECT_TRUE(w.typed(0xe9));
    w.impl->set_key_bindings(&with_null);
    EXPECT_TRUE(w.typed('q'));
    EXPECT_EQ(log.starting("root run"),
              (std::vector<std::string>{"root run insert_any {\"character\": \"\xc3\xa9\", \"kind\": 1}",
                                        "root run insert_any {\"character\": \"q\"}"}));
    log.lines.clear();
    EXPECT_TRUE(w.key_press('n', ctrl));
    // A noop counts as handled, yet it reaches no control: not even a character or command line is
    // logged.
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(window_bindings_threads, contexts_are_asked_along_the_focus_chain) {
    keys.add(bind_keys({{'p', ctrl, 0}}, "panel_command", {"in_panel"}));
    SP<probe_control> panel = add_probe(root.get(), "panel", &log, {0, 0, 100, 100});
    root->commands = {"panel_command"};
    made_window w(&factory, root.get(), "Contexts");
    // The focus is on the panel, so the contexts are asked there first and then at its parent.
    panel->focus(root.get());
    log.lines.clear();
    EXPECT_FALSE(w.key_press('p', ctrl));
    EXPECT_EQ(log.starting("panel context").size(), 1u);
    EXPECT_EQ(log.starting("root context").size(), 1u);
    EXPECT_TRUE(log.starting("root run").empty());
    // The root now answers for the context while the focus stays in the panel, which shows that an
    // ancestor's answer is enough to enable the binding.
    root->contexts = {"in_panel"};
    EXPECT_TRUE(w.key_press('p', ctrl));
    EXPECT_EQ(log.starting("root run"), (std::vector<std::string>{"root run panel_command null"}));
}

TEST_F(window_bindings_threads, commands_are_logged_when_asked_and_unparsable_ones_always) {
    keys.add(bind_keys({{'p', ctrl, 0}}, "show_panel {\"x\": 1}"));
    keys.add(bind_keys({{'u', ctrl, 0}}, "broken {"));
    root->commands = {"show_panel"};
    made_window w(&factory, root.get(), "Logging");
    test_support::log_lines lines;
    api_log_commands(true);
    w.key_press('p', ctrl);
    // The second press runs with logging off, so one matching line in total proves the switch
    // works. It also stays off for the broken command, whose error must appear regardless.
    api_log_commands(false);
    w.key_press('p', ctrl);
    EXPECT_EQ(lines.containing("command: show_panel {\"x\": 1}").size(), 1u);
    w.key_press('u', ctrl);
    EXPECT_EQ(lines.containing("Unable to parse command: broken {").size(), 1u);
}

TEST_F(window_bindings_threads, scroll_steps_run_once_per_whole_step_at_one_place) {
    pointer_binding down;
    down.button = scroll_down_button;
    // Scroll steps run the release command of the binding; there is no press to bind.
    down.release_command = "scroll_lines";
    mice.bindings.push_back(down);
    root->commands = {"scroll_lines"};
    made_window w(&factory, root.get(), "Scroll");
    auto scrolled = [&](double dy) {
        input_event e{};
        e.kind = scroll;
        e.data.scroll.x = 40;
        e.data.scroll.y = 50;
        e.data.scroll.dy = dy;
        return w.send(e);
    };
    std::vector<bool> answers;
    // Steps of 0.4 add up to 0.4, 0.8 and 1.2: the first two stay below a whole step and are not
    // taken, the third crosses 1 and runs the command once.
    for (int i = 0; i < 3; ++i) answers.push_back(scrolled(0.4));
    EXPECT_EQ(answers, (std::vector<bool>{false, false, true}));
    EXPECT_EQ(log.starting("root run").size(), 1u);
    log.lines.clear();
    EXPECT_TRUE(scrolled(2.5));
    // A motion of 2.5 gives two whole steps, with or without the 0.2 left over from before. The
    // parentheses build a vector of two equal strings.
    EXPECT_EQ(log.starting("root run scroll_lines"), (std::vector<std::string>(2, "root run scroll_lines null")));
}

TEST_F(window_bindings_threads, presses_by_count_the_held_bit_released_presses_and_logical_positions) {
    pointer_binding twice;
    twice.button = 1;
    twice.count = 2;
    twice.press_command = "double_click";
    pointer_binding release;
    release.button = 3;
    release.release_command = "middle_release";
    mice.bindings = {twice, release};
    root->commands = {"double_click", "middle_release"};
    made_window w(&factory, root.get(), "Buttons");
    // At scale 2 the device position 40, 60 must reach the command as 20.0, 30.0. The old scale is
    // put back below, because it outlives this test.
    double const before = set_ui_scale(2.0);
    // A first click has count 1, and the binding asks for 2.
    w.button(1, 1, 40, 60);
    EXPECT_TRUE(log.starting("root run").empty());
    // The second press, holding button 1's own bit.
    EXPECT_TRUE(w.button(1, 2, 40, 60, 0x1));
    EXPECT_EQ(
        log.starting("root run"),
        (std::vector<std::string>{"root run double_click {\"event\": {\"button\": 1, \"x\": 20.0, \"y\": 30.0}}"}));
    set_ui_scale(before);
    w.button(1, 0, 40, 60);

    // A press the tree took: its release runs nothing.
    log.lines.clear();
    // Taking the press makes the tree the owner of the whole click. The flag is cleared before the
    // release, so the release is refused because of that press and not because the root takes it.
    root->takes_input = true;
    w.button(3, 1, 40, 60);
    root->takes_input = false;
    EXPECT_FALSE(w.button(3, 0, 40, 60));
    EXPECT_TRUE(log.starting("root run").empty());
    // Not taken, the release runs its binding.
    w.button(3, 1, 40, 60);
    EXPECT_TRUE(w.button(3, 0, 40, 60));
    EXPECT_EQ(log.starting("root run middle_release").size(), 1u);
}

}  // namespace
