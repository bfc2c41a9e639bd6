// The find panels' logic without their controls: names, activation taking
// a one-line selection as the pattern, the in-selection toggle, search as
// the user types from the start point, cancelling back to it, relinking on
// a new target and the Find All and Replace All buttons.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/find/find_panel_model.h"
#include "tests/app/find/find_rig.h"
#include "tests/support/json_values.h"

namespace {

using namespace find_testing;

// The rig adds a find_panel_model to the find rig and plays the part of its controls: show
// activates the panel and sets the flags that a visible, focused panel would have, and type
// reports the input's new text. The model passes this on to the find_state it shares with the rig,
// which searches the rig's view. Tests therefore read results from the view's selection, the
// state's pattern and options and the panel's start point. Show has to come before type, because a
// panel that is not shown ignores its input.
struct panel_rig : find_rig {
    // The state and the global settings belong to the base, which is built first, so the panel can
    // be given them here.
    explicit panel_rig(std::u32string const& text, int type = find_panel_incremental)
        : find_rig(text), panel(new find_panel_model(type, state, global)) {}
    // The panel goes first, while the state and the control it was linked to still exist.
    ~panel_rig() { panel.reset(); }
    // The arguments are JSON text, and the default is a JSON null, which means activation without
    // arguments.
    void show(char const* args = "null") {
        panel->activate(control.get(), test_support::json(args));
        panel->shown = true;
        panel->input_focused = true;
    }
    // Typing replaces the input's whole text, as the input's listener
    // reports it.
    void type(std::u32string const& text) { panel->pattern_input_changed(text); }

    std::unique_ptr<find_panel_model> panel;
};

TEST(FindPanelModel, each_type_has_its_names) {
    panel_rig find(U"", find_panel_find), incremental(U"", find_panel_incremental), replace(U"", find_panel_replace);
    EXPECT_STREQ(find.panel->name(), "find");
    EXPECT_STREQ(find.panel->pattern_element(), "find:input");
    // Only the replace panel has a second input, so callers must expect null here.
    EXPECT_EQ(find.panel->replacement_element(), nullptr);
    EXPECT_FALSE(find.panel->unlisted());
    EXPECT_STREQ(incremental.panel->name(), "incremental_find");
    EXPECT_STREQ(incremental.panel->pattern_element(), "incremental_find:input");
    EXPECT_TRUE(incremental.panel->unlisted());
    EXPECT_STREQ(replace.panel->name(), "replace");
    EXPECT_STREQ(replace.panel->pattern_element(), "replace:input:find");
    EXPECT_STREQ(replace.panel->replacement_element(), "replace:input:replace");
}

TEST(FindPanelModel, incremental_find_selects_the_first_match_after_each_keystroke_and_cancel_returns) {
    // The words start at 0, 6, 11 and 20, and the caret at 6 is the start point of every typed
    // search.
    panel_rig rig(U"alpha beta alphabet alpine");
    rig.select({{6, 6}});
    rig.state->pattern.set(U"old", false);
    rig.show();
    // The incremental panel starts empty.
    EXPECT_TRUE(rig.state->pattern.current().empty());
    EXPECT_EQ(rig.panel->start_point(), 6);
    struct keystroke {
        std::u32string text;
        spans selection;
    };
    // Each search runs from the start point and not from the last match. "a" is found at 9-10, the
    // end of "beta", "al" at 11-13 and "alpi" at 20-24. "alpiz" has no match and leaves the
    // selection alone, and emptying the input returns to the caret at 6.
    std::vector<keystroke> const keys = {
        {U"a", {{9, 10}}},       {U"al", {{11, 13}}}, {U"alp", {{11, 14}}},
        {U"alpi", {{20, 24}}},   {U"alpiz", {{20, 24}}}, {U"", {{6, 6}}},
    };
    for (keystroke const& k : keys) {
        SCOPED_TRACE(std::string(k.text.begin(), k.text.end()));
        rig.type(k.text);
        EXPECT_EQ(rig.selected(), k.selection);
    }
    rig.type(U"alp");
    // Reactivating goes on from this match, so it has to be set up before that call.
    EXPECT_EQ(rig.selected(), (spans{{11, 14}}));
    // Return moves on.
    rig.panel->reactivate(value());
    EXPECT_EQ(rig.selected(), (spans{{20, 23}}));
    // Escape goes back to where the search started.
    rig.panel->on_cancel();
    EXPECT_EQ(rig.selected(), (spans{{6, 6}}));
    rig.panel->on_hidden();
    // Hiding the panel unlinks the state from the view and takes the match highlights away.
    EXPECT_EQ(rig.state->text_control(), nullptr);
    EXPECT_FALSE(rig.has_region(find_region_name));
}

TEST(FindPanelModel, typing_searches_in_the_find_panel_only_while_highlighting) {
    panel_rig rig(U"one two one", find_panel_find);
    rig.show();
    rig.type(U"two");
    EXPECT_EQ(rig.selected(), (spans{{4, 7}}));
    // Without highlighting the text typed next still becomes the pattern, as the last check shows,
    // but the selection does not move.
    rig.state->options[find_options::highlight].set(false, false);
    rig.type(U"one");
    EXPECT_EQ(rig.selected(), (spans{{4, 7}}));
    // Nor does a panel that is not shown take the input's text.
    rig.panel->shown = false;
    rig.type(U"zzz");
    // The pattern is still the one typed while the panel was shown, so "zzz" was dropped.
    EXPECT_EQ(rig.state->pattern.current(), U"one");
}

TEST(FindPanelModel, activation_takes_a_one_line_selection_and_sets_in_selection_as_the_setting_says) {
    struct activation_case {
        char const* what;
        int type;
        spans selection;
        bool regex;
        // The value is JSON text, so the string settings carry their own quotes while true does
        // not.
        char const* auto_in_selection;  // null: the setting is absent
        std::u32string pattern;
        bool in_selection;
    };
    // The first newline is at 3, so 0-3 stays on one line and 0-8 spans two.
    std::u32string const text = U"a.b\nsecond line\n";
    std::vector<activation_case> const cases = {
        {"one-line selection becomes the pattern", find_panel_find, {{0, 3}}, false, nullptr, U"a.b", false},
        {"escaped with regex on", find_panel_find, {{0, 3}}, true, nullptr, U"a\\.b", false},
        {"a caret keeps the pattern", find_panel_find, {{1, 1}}, false, nullptr, U"kept", false},
        {"the incremental panel empties it", find_panel_incremental, {{1, 1}}, false, nullptr, U"", false},
        {"a multi-line selection is never copied", find_panel_find, {{0, 8}}, false, nullptr, U"kept", false},
        {"find_only turns in selection on for find", find_panel_find, {{0, 8}}, false, "\"find_only\"", U"kept",
         true},
        {"find_only does not for replace", find_panel_replace, {{0, 8}}, false, "\"find_only\"", U"kept", false},
        {"replace_only does for replace", find_panel_replace, {{0, 8}}, false, "\"replace_only\"", U"kept", true},
        {"true applies to all", find_panel_incremental, {{0, 8}}, false, "true", U"", true},
        {"a one-line selection never turns it on", find_panel_find, {{0, 3}}, false, "true", U"a.b", false},
    };
    for (activation_case const& c : cases) {
        SCOPED_TRACE(c.what);
        panel_rig rig(text, c.type);
        // A known old pattern shows whether activation kept it, replaced it or emptied it.
        rig.state->pattern.set(U"kept", false);
        rig.state->options[find_options::regex].set(c.regex, false);
        // The option starts as the opposite of what is expected, so a row can pass only if
        // activation really sets it, off as well as on.
        rig.state->options[find_options::in_selection].set(!c.in_selection, false);
        if (c.auto_in_selection) rig.set_view_setting("auto_find_in_selection", test_support::json(c.auto_in_selection));
        rig.select(c.selection);
        rig.show();
        EXPECT_EQ(rig.state->pattern.current(), c.pattern);
        EXPECT_EQ(rig.state->options.is(find_options::in_selection), c.in_selection);
        EXPECT_TRUE(rig.state->options.is(find_options::select_text));
    }
}

TEST(FindPanelModel, arguments_set_options_and_texts) {
    panel_rig rig(U"x", find_panel_replace);
    // The options are given as a boolean and as a string, and "no" must leave whole_word off.
    rig.show(R"({"regex": true, "pattern": "p+", "replace_pattern": "r", "whole_word": "no"})");
    EXPECT_TRUE(rig.state->options.is(find_options::regex));
    EXPECT_FALSE(rig.state->options.is(find_options::whole_word));
    EXPECT_EQ(rig.state->pattern.current(), U"p+");
    EXPECT_EQ(rig.state->replace_pattern.current(), U"r");
}

TEST(FindPanelModel, a_new_target_relinks_the_state_and_turns_in_selection_off) {
    panel_rig rig(U"one two");
    rig.show();
    // It is turned on before the switch, because the old target's area means nothing in the new
    // text.
    rig.state->options[find_options::in_selection].set(true, false);
    command_testing::command_rig other(U"two one");
    SP<tandril_text_control> second(new tandril_text_control(other.view, TextServicesContext{}));
    // The caret is placed before set_target, which takes the new start point from it.
    other.view->edit_selection() = SelectionSet(SelectionRegion(4, 4));
    rig.panel->set_target(second.get());
    EXPECT_EQ(rig.state->text_control(), second.get());
    EXPECT_FALSE(rig.state->options.is(find_options::in_selection));
    EXPECT_EQ(rig.panel->start_point(), 4);
    // Turning in selection off searched from the new start point, not the
    // old target's.
    EXPECT_EQ(ends_of(other.view->selection()), (spans{{4, 4}}));
    // Edits move the start point to the caret.
    other.view->edit_selection() = SelectionSet(SelectionRegion(0, 0));
    other.buffer->insert(0, U"xx", true, true);
    // The insertion may move the caret, so the start point is compared with where the view has it
    // now and not with a fixed number.
    EXPECT_EQ(rig.panel->start_point(), other.view->selection().regions().back().b);
    // The second control and its rig are declared after the panel's rig and so are destroyed
    // first. Letting go of the target here keeps the panel from pointing at them.
    rig.panel->set_target(nullptr);
}

TEST(FindPanelModel, the_all_buttons_hide_the_panel_as_the_settings_say) {
    panel_rig rig(U"a b a", find_panel_replace);
    rig.show();
    EXPECT_EQ(rig.panel->find_all_command(), "find_all {\"close_panel\": true}");
    rig.global->set("close_find_after_find_all", value::make_bool(false));
    // The changed setting is announced before the command text is read again.
    rig.global->notify_changed();
    EXPECT_EQ(rig.panel->find_all_command(), "find_all {\"close_panel\": false}");
    // Replace All keeps its own choice, so turning the setting off for Find All does not affect
    // it.
    EXPECT_EQ(rig.panel->replace_all_command(), "replace_all {\"close_panel\": true}");
    rig.type(U"a");
    // The return value says whether the panel is to hide and agrees with close_panel in the
    // command text.
    EXPECT_FALSE(rig.panel->press_find_all());
    EXPECT_EQ(rig.selected(), (spans{{0, 1}, {4, 5}}));
    rig.panel->replacement_input_changed(U"c");
    EXPECT_TRUE(rig.panel->press_replace_all());
    EXPECT_EQ(rig.text(), "c b c");
}

}  // namespace
