// The find add-on in an editor window: its commands in the window's table,
// each running on the active text sheet as one undo step named by its
// command string, their arguments, the session key and the scroll-bar
// setting it follows.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "app/find/find_addon.h"
#include "app/find/find_in_files/find_in_files_panel.h"
#include "app/find/find_panel.h"
#include "app/find/find_state.h"
#include "app/window/sheet_kinds/sheet_text_control.h"
#include "app/window/sheet_kinds/text_sheet.h"
#include "core/json_reader.h"
#include "tandril/text/control/tandril_text_control.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tests/app/window/window_fixture.h"
#include "tests/support/json_values.h"
#include "tests/support/oracle.h"

namespace {

using spans = std::vector<std::pair<int64_t, int64_t>>;

// Two tests lean on this list: one looks up each name in the window's table, the other uses it to
// pick the find commands out of the default keymap. A name added here must therefore be enabled on
// a window with no sheet open and, if the keymap binds it, must change the selection.
char const* const find_command_names[] = {
    "find_next", "find_prev", "find_under", "find_under_prev", "find_all", "replace_all", "replace_next",
    "find_under_expand", "find_under_expand_skip", "find_all_under", "slurp_find_string", "slurp_replace_string",
};

// As the window's factory registers it: one call.
std::vector<SP<app_addon>> with_find_addon(app_window& window) { return {make_find_addon(window)}; }

// Each test gets its own window with the find add-on registered through the factory, and keeps a
// plain pointer to the add-on that the window found by its key. Tests drive commands through the
// window, then read the outcome from the sheet or from the add-on's state.
class find_commands_threads : public window_test::window_fixture {
protected:
    // A skip in the base SetUp returns from that function alone, so it is asked for again here
    // before a window is made. The queue is drained so that work posted while the window was built
    // has run before a test looks at it.
    void SetUp() override {
        window_fixture::SetUp();
        if (IsSkipped()) return;
        window = new_window(addon_factory(&with_find_addon));
        drain();
        addon = dynamic_cast<find_addon*>(window->find_addon(addon_find));
        ASSERT_NE(addon, nullptr);
    }
    // Loading ends on a later turn of the main queue, so the queue is run until the sheet reports
    // that it is loaded; a selection or search made earlier could meet an empty buffer. EXPECT is
    // used because ASSERT cannot stand in a function that returns a value.
    text_sheet* open(char const* name, char const* text) {
        auto* s = dynamic_cast<text_sheet*>(window->open_file(write(name, text), -1, 0));
        EXPECT_TRUE(run_until(&px_main_work_queue(), [s] { return !s->is_loading(); }));
        return s;
    }
    // The pairs hold a and b as the region has them, without sorting, so a region made backwards
    // would not compare equal to one made forwards.
    static spans selected(text_sheet* s) {
        spans out;
        for (SelectionRegion const& r : s->view()->selection()) out.emplace_back(r.a, r.b);
        return out;
    }
    // Replaces the whole selection with one region, so regions left by an earlier command do not
    // carry over. Equal offsets give a caret: (0, 0) is a caret at the start of the text.
    static void select(text_sheet* s, int64_t a, int64_t b) {
        s->view()->edit_selection() = SelectionSet(SelectionRegion(a, b));
    }
    // Arguments are JSON text; the default "null" parses to a null value, which stands for a
    // command run without arguments. The result is the window's own answer, so tests assert it
    // before they look at the effect.
    bool run(char const* name, char const* args = "null") {
        return window->run_command(name, test_support::json(args), nullptr);
    }

    find_addon* addon = nullptr;
};

TEST_F(find_commands_threads, every_find_and_toggle_command_is_in_the_window_and_enabled) {
    for (char const* name : find_command_names) {
        command* c = window->find_command(name);
        ASSERT_NE(c, nullptr) << name;
        EXPECT_TRUE(c->is_enabled(value())) << name;
    }
    // Toggle names are built from the option's key, so a new option needs a command named
    // "toggle_" plus that key for this loop to pass. select_text is left out: it is given to a
    // command as an argument in the tests below.
    for (int i = 0; i < find_options::count; ++i) {
        if (i == find_options::select_text) continue;
        std::string const name = std::string("toggle_") + find_options::key(i);
        ASSERT_NE(window->find_command(name), nullptr) << name;
        // The value is read before the run and compared for change, not for true, because the
        // options do not all have to start out off.
        bool const before = addon->state().options.is(i);
        EXPECT_TRUE(run(name.c_str()));
        EXPECT_NE(addon->state().options.is(i), before) << name;
    }
}

// One sheet is carried through the whole table, so each step starts from the selection and text
// the step before it left. Reordering or inserting a step changes what the later rows must expect.
TEST_F(find_commands_threads, each_command_runs_on_the_active_sheet_as_one_named_undo_step) {
    text_sheet* s = open("a.txt", "one two one two");
    select(s, 0, 0);
    addon->state().pattern.set(U"two", false);
    addon->state().replace_pattern.set(U"2", false);
    // A row gives the command, its arguments as JSON text, the selection expected after it and the
    // name expected on the undo step.
    struct step {
        char const* name;
        char const* args;
        spans selection;
        std::string undo_name;
    };
    // In "one two one two" the matches are 4-7 and 12-15. The first replace_next turns 12-15 into
    // "2" and wraps round to 4-7; the second replaces that, finds no further match and leaves its
    // own "2" at 4-5 selected. find_under then takes that "2" as its text and goes to the other
    // one, now at 10-11 because both replacements shortened the line.
    std::vector<step> const steps = {
        {"find_next", "null", {{4, 7}}, "find_next"},
        {"find_next", R"({"select_text": true})", {{12, 15}}, "find_next {\"select_text\": true}"},
        {"find_prev", "null", {{4, 7}}, "find_prev"},
        {"find_all", "{}", {{4, 7}, {12, 15}}, "find_all"},
        // The last region is a match: replaced, and the next one selected.
        {"replace_next", "null", {{4, 7}}, "replace_next"},
        {"replace_next", "null", {{4, 5}}, "replace_next"},
        {"find_under", "null", {{10, 11}}, "find_under"},
    };
    for (step const& st : steps) {
        SCOPED_TRACE(std::string(st.name) + " " + st.args);
        ASSERT_TRUE(run(st.name, st.args));
        EXPECT_EQ(selected(s), st.selection);
        // The undo name is the command alone for null and for an empty object, as the find_all row
        // shows; arguments with members are added after it as JSON.
        EXPECT_EQ(s->buffer()->last_command().command, st.undo_name);
    }
    // Undo takes the newest replacement back first, the one at 4, so the "2" at the end stays for
    // one more step. The find_under that ran last changed no text and does not use up an undo.
    EXPECT_EQ(s->buffer()->text_utf8(), "one 2 one 2");
    // Each replacement is undone in one step.
    s->buffer()->undo(s->view().get());
    EXPECT_EQ(s->buffer()->text_utf8(), "one two one 2");
    s->buffer()->undo(s->view().get());
    EXPECT_EQ(s->buffer()->text_utf8(), "one two one two");
}

// "beta" lies at 6-10. With select_text false the result is an empty region at 6; the plain
// find_next after it selects the same match, because a search from a caret accepts a match that
// starts right there.
TEST_F(find_commands_threads, select_text_false_without_a_panel_puts_the_caret_at_the_match) {
    text_sheet* s = open("b.txt", "alpha beta alpha");
    select(s, 0, 0);
    addon->state().pattern.set(U"beta", false);
    ASSERT_TRUE(run("find_next", R"({"select_text": false})"));
    EXPECT_EQ(selected(s), (spans{{6, 6}}));
    ASSERT_TRUE(run("find_next"));
    EXPECT_EQ(selected(s), (spans{{6, 10}}));
}

// The caret at 1 stands inside the first "ab", so the first run only grows it to the word at 0-2
// and the second adds the match at 5-7. The slurps then take the selected text as it is: offset
// 2-3 is a single space, which must arrive untrimmed as the replacement.
TEST_F(find_commands_threads, find_under_expand_from_carets_and_slurp_work_through_the_window) {
    text_sheet* s = open("c.txt", "ab x ab");
    select(s, 1, 1);
    ASSERT_TRUE(run("find_under_expand"));
    EXPECT_EQ(selected(s), (spans{{0, 2}}));
    ASSERT_TRUE(run("find_under_expand"));
    EXPECT_EQ(selected(s), (spans{{0, 2}, {5, 7}}));
    select(s, 2, 3);
    ASSERT_TRUE(run("slurp_replace_string"));
    EXPECT_EQ(addon->state().replace_pattern.current(), U" ");
    select(s, 5, 7);
    ASSERT_TRUE(run("slurp_find_string"));
    EXPECT_EQ(addon->state().pattern.current(), U"ab");
}

TEST_F(find_commands_threads, the_session_keeps_the_state_under_find_state) {
    addon->state().pattern.set(U"kept", false);
    addon->state().add_pattern_to_history();
    addon->state().options[find_options::whole_word].set(true, false);
    value session;
    // The session already holds a member of another owner, to show that save_state adds its own
    // key to the object and does not start a new one.
    session.set_object()["other"] = value("x");
    addon->save_state(&session);
    ASSERT_EQ(session.as_object().count("find_state"), 1u);
    EXPECT_EQ(session.as_object().count("other"), 1u);

    SP<edit_window> second = new_window(addon_factory(&with_find_addon));
    auto* restored = dynamic_cast<find_addon*>(second->find_addon(addon_find));
    ASSERT_NE(restored, nullptr);
    // A new window's state is as constructed until its session is read.
    EXPECT_TRUE(restored->state().pattern.current().empty());
    EXPECT_FALSE(restored->state().options.is(find_options::whole_word));
    // A session without "find_state" must leave the state alone, and must not fail on the absent
    // key. The full session is read afterwards, so the values checked last can only come from that
    // second call.
    restored->load_state(test_support::json(R"({"other": 1})"));
    EXPECT_TRUE(restored->state().pattern.current().empty());
    restored->load_state(session);
    EXPECT_EQ(restored->state().pattern.current(), U"kept");
    EXPECT_TRUE(restored->state().options.is(find_options::whole_word));
    second->sheet_list()->clear();
}

// The setting is applied on each change notice, not just when its own value differs. The toggle
// switches the highlights back on, and then a change to the unrelated key "other" is enough to put
// them off again.
TEST_F(find_commands_threads, the_scrollbar_setting_overrides_the_toggle_on_every_change) {
    EXPECT_TRUE(addon->state().options.is(find_options::scrollbar_highlights));
    preferences->set("highlight_find_results_in_scrollbar", value::make_bool(false));
    preferences->notify_changed();
    EXPECT_FALSE(addon->state().options.is(find_options::scrollbar_highlights));
    ASSERT_TRUE(run("toggle_scrollbar_highlights"));
    EXPECT_TRUE(addon->state().options.is(find_options::scrollbar_highlights));
    preferences->set("other", value::make_bool(true));
    preferences->notify_changed();
    EXPECT_FALSE(addon->state().options.is(find_options::scrollbar_highlights));
}

// Reads the shipped keymap from the source tree and runs each find command it binds, so a binding
// to a name that the window lacks fails here.
TEST_F(find_commands_threads, the_default_keymap_binds_find_commands_the_window_has) {
    std::ifstream in(test_support::source_dir() + "/packages/Default/Default.corvane-keymap");
    std::string const text((std::istreambuf_iterator<char>(in)), {});
    value bindings;
    ASSERT_TRUE(parse_value(text, &bindings, nullptr, nullptr, nullptr));
    std::vector<std::string> bound;
    for (value const& b : bindings.as_array()) {
        // at() throws when the key is absent, so a binding without a "command" member fails the
        // test.
        std::string const name = b.as_object().at("command").as_string();
        for (char const* ours : find_command_names) {
            if (name == ours) bound.push_back(name);
        }
    }
    // Without this check a keymap that binds none of the commands would leave the loop below with
    // nothing to do, and the test would pass.
    EXPECT_FALSE(bound.empty());
    text_sheet* s = open("d.txt", "word word");
    select(s, 1, 1);
    addon->state().pattern.set(U"word", false);
    for (std::string const& name : bound) {
        SCOPED_TRACE(name);
        // The commands run in keymap order on one sheet, each from the selection the last one
        // left; a command bound to two keys runs twice. Each has to alter the selection, so
        // binding one that merely reads it would call for a different check.
        spans const before = selected(s);
        ASSERT_TRUE(run(name.c_str()));
        EXPECT_NE(selected(s), before);
    }
}

}  // namespace

namespace {

TEST_F(find_commands_threads, the_add_on_makes_the_three_find_panels_and_find_in_files_in_order) {
    std::vector<app_addon::named_control> panels;
    addon->create_panels(&panels);
    std::vector<std::string> names;
    for (app_addon::named_control const& p : panels) {
        names.push_back(p.name);
        // The find in files panel has a class of its own, while the other three share find_panel,
        // so the cast expected depends on the name.
        if (p.name == "find_in_files")
            EXPECT_NE(dynamic_cast<find_in_files_panel*>(p.shown.get()), nullptr);
        else
            EXPECT_NE(dynamic_cast<find_panel*>(p.shown.get()), nullptr) << p.name;
    }
    EXPECT_EQ(names, (std::vector<std::string>{"incremental_find", "find", "replace", "find_in_files"}));
    // Every panel shows the window's one find state.
    auto* replace = dynamic_cast<find_panel*>(panels[2].shown.get());
    ASSERT_NE(replace, nullptr);
    // The addresses are compared, not the contents: a panel with an equal copy of the state would
    // stop following the window after the first change.
    EXPECT_EQ(&replace->model().state(), &addon->state());
}

}  // namespace

namespace {

// The dot must reach the pattern unescaped and the UTF-8 "ü" as one code point. Whole word and
// reverse are switched on first so that their being cleared can be seen; left on, they would
// change what the given text finds.
TEST_F(find_commands_threads, a_text_handed_over_becomes_the_pattern_as_given) {
    addon->state().active_options[find_options::whole_word].set(true, false);
    addon->state().active_options[find_options::reverse].set(true, false);
    addon->set_find_text("a.b ü");
    EXPECT_EQ(addon->state().pattern.current(), U"a.b ü");
    EXPECT_FALSE(addon->state().active_options.is(find_options::whole_word));
    EXPECT_FALSE(addon->state().active_options.is(find_options::reverse));
}

}  // namespace

namespace {

TEST_F(find_commands_threads, find_next_from_a_panel_moves_on_though_its_pattern_enters_the_shared_histories) {
    // Every find panel and the find in files panel show the histories'
    // newest entry; a hidden one's field must not hand it back as typed,
    // which searched again from the start point.
    text_sheet* s = open("n.txt", "two one one\n");
    select(s, 0, 0);
    ASSERT_TRUE(window->show_panel("find", value()));
    auto* panel = dynamic_cast<find_panel*>(window->active_panel());
    ASSERT_NE(panel, nullptr);
    // Set by hand, since a window without a desktop never gets the focus and typing would
    // otherwise not count as the user's.
    panel->model().input_focused = true;
    TextBuffer& input = *panel->pattern_input()->current_view()->buffer;
    // An edit on the field's own buffer takes the place of typing. Its end starts the search as
    // you type, which from offset 0 selects the first "one" at 4-7.
    input.begin_edit("insert");
    input.insert(0, U"one", true, true);
    input.end_edit(panel->pattern_input()->current_view().get(), false, false);
    EXPECT_EQ(selected(s), (spans{{4, 7}}));
    // The command must go on from 4-7 to 8-11. A search begun again at the start point would give
    // 4-7 a second time.
    ASSERT_TRUE(run("find_next"));
    EXPECT_EQ(selected(s), (spans{{8, 11}}));
    EXPECT_EQ(addon->state().find_history.front(), "one");
    window->hide_panel(false);
}

TEST_F(find_commands_threads, each_find_panel_s_height_comes_back_with_the_window_s_session) {
    std::vector<std::string> const names = {"find", "incremental_find", "replace", "find_in_files"};
    open("h.txt", "text");
    // The four heights run from 101 to 104, so a height that came back to the wrong panel would
    // show. Each is set on the active panel, which is why the panel is shown first.
    for (size_t i = 0; i < names.size(); ++i) {
        ASSERT_TRUE(window->show_panel(names[i], value()));
        window->active_panel()->height = double(101 + i);
    }
    value_map state;
    window->save_session(&state, 1);
    // A member the window no longer writes is not written back from the
    // state it read.
    state["layout"] = test_support::json(R"({"rows": [0, 1], "cols": [0, 1], "cells": [[0, 0, 1, 1]]})");
    SP<edit_window> second = new_window(addon_factory(&with_find_addon));
    second->load_session(value(state));
    drain();
    value_map again;
    second->save_session(&again, 0);
    EXPECT_EQ(again.count("layout"), 0u);
    // The second window never shows these panels: their heights must be there from the session
    // alone, and must be written out again under each panel's name at the top level of the
    // session.
    for (size_t i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i]);
        dialog_panel_control* panel = second->find_panel(names[i]);
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->height, double(101 + i));
        auto const kept = again.find(names[i]);
        ASSERT_NE(kept, again.end());
        EXPECT_EQ(kept->second.as_object().at("height").as_double(), double(101 + i));
    }
    second->sheet_list()->clear();
}

TEST_F(find_commands_threads, the_window_shows_each_find_panel_for_its_active_sheet_and_a_command_closes_it) {
    text_sheet* s = open("p.txt", "word word");
    // Taken before a panel is shown, so the names listed do not depend on a panel having been
    // opened.
    std::vector<std::string> const listed = window->panel_names();
    for (char const* name : {"find", "incremental_find", "replace"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(window->show_panel(name, value()));
        auto* panel = dynamic_cast<find_panel*>(window->active_panel());
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(window->find_panel(name), panel);
        EXPECT_EQ(panel->name(), substring(name));
        EXPECT_EQ(panel->type(), substring("find"));
        // Being unlisted does not take a panel out of panel_names: incremental_find is the one
        // marked so, and the next check still finds it in the list.
        EXPECT_EQ(panel->is_unlisted(), std::string(name) == "incremental_find");
        EXPECT_NE(std::find(listed.begin(), listed.end(), name), listed.end());
        EXPECT_TRUE(panel->model().shown);
        EXPECT_TRUE(addon->state().panel_shown());
        EXPECT_EQ(addon->state().text_control(), s->text_control());
        // Shown again it takes the arguments, so the toggle's caption still
        // offers to show it.
        value const toggle = test_support::json((std::string(R"({"toggle": true, "panel": ")") + name + "\"}").c_str());
        // rfind with position 0 matches at the start alone, so this asks whether the caption
        // begins with "Show ".
        EXPECT_EQ(window->find_command("show_panel")->caption(toggle).rfind("Show ", 0), 0u);

        // Each round needs the caret back at 0, because the round before left 0-4 selected and
        // find_next would go on from there to 5-9.
        addon->state().pattern.set(U"word", false);
        select(s, 0, 0);
        ASSERT_TRUE(run("find_next", R"({"close_panel": true})"));
        EXPECT_EQ(selected(s), (spans{{0, 4}}));
        EXPECT_EQ(window->active_panel(), nullptr) << "closed by the command";
        EXPECT_FALSE(panel->model().shown);
        // A closed panel must let go of the sheet's control as well as being hidden, so that it
        // does not keep acting on a sheet it no longer serves.
        EXPECT_EQ(panel->model().target(), nullptr);
    }
}

}  // namespace
