// The find panels' controls in an editor window: the grid of each type,
// typing into the pattern input searching as the user types, the option
// toggles reflecting and flipping the options, the buttons and their
// commands, the inputs showing a pattern set elsewhere and walking their
// histories, and the note under the grid when matches are not highlighted.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/find/find_panel.h"
#include "app/find/find_state.h"
#include "app/window/history_entry/history_menu.h"
#include "app/window/history_entry/history_text_control.h"
#include "app/window/sheet_kinds/text_sheet.h"
#include "core/utf_conversions.h"
#include "tandril/text/control/tandril_text_control.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/widget/plugin_text_widget_control.h"
#include "tests/app/window/window_fixture.h"
#include "tests/support/json_values.h"
#include "tests/tandril/text/token/selection/selection_test_helpers.h"
#include "ui/button/button_control.h"
#include "ui/control/messages.h"
#include "ui/control/routing.h"
#include "ui/label/label_control.h"
#include "ui/layout/grid_container_control.h"

namespace {

using selection_test::ends;
using selection_test::ends_of;

// Drives find panels built by hand against one find_state: a test opens a sheet, makes a panel,
// activates it on the sheet, types into its inputs or clicks its buttons, and reads the outcome
// from the sheet, the state and the panel. The fixture's state is the link between them, so a
// change made on one side has to show on the other. Nothing here puts a panel on screen, so tests
// set the model's shown and input_focused flags themselves. Those that activate a panel end with
// on_hidden, which unlinks the state from the sheet.
class find_panel_threads : public window_test::made_window_fixture {
protected:
    // The callbacks capture the fixture and just count, so a test can tell hiding the panel from
    // handing the focus back without either really happening. Since they hold this, a panel must
    // not be used after the fixture is gone.
    SP<find_panel> make(int type) {
        find_panel::window_actions actions;
        actions.hide = [this] { ++hides; };
        actions.focus_target = [this] { ++refocuses; };
        return SP<find_panel>(new find_panel(type, state, preferences, *text, std::move(actions)));
    }
    text_sheet* open(char const* name, char const* body) {
        auto* s = dynamic_cast<text_sheet*>(window->open_file(write(name, body), -1, 0));
        // The file loads through the main work queue, so the queue has to run here. Without the
        // wait a test could place carets or search in a sheet whose text has not arrived yet.
        EXPECT_TRUE(run_until(&px_main_work_queue(), [s] { return !s->is_loading(); }));
        return s;
    }
    // Types a whole text into an input, as one edit.
    static void type_into(tandril_text_control* input, std::u32string const& text) {
        TextBuffer& buffer = *input->current_view()->buffer;
        buffer.begin_edit("insert");
        // The old text goes first and the new one is inserted at 0, so a second call replaces
        // rather than appends: "alp" after "al" leaves "alp", not "alalp".
        SelectionRegion all(0, buffer.size());
        buffer.erase(all);
        buffer.insert(0, text, true, true);
        buffer.end_edit(input->current_view().get(), false, false);
    }
    static std::u32string text_of(tandril_text_control* input) { return input->current_view()->buffer->text(); }
    // Up or down as a key runs it: along the focus chain from the focused
    // input, the first control that takes the command running it.
    static void press_move(control* root, tandril_text_control* input, bool forward) {
        // The focus decides where the chain begins, so the input must have it before the message
        // is sent. The result of the send is dropped; callers judge the move by the text and
        // pattern it leaves.
        input->focus(nullptr);
        value const args = test_support::json(forward ? R"({"by": "lines", "forward": true})"
                                                      : R"({"by": "lines", "forward": false})");
        // The message keeps a pointer to args, which therefore has to be a named value that lives
        // until the send returns.
        command_message message{"move", &args, nullptr};
        send_to_focus_chain(message_run_command, &message, root);
    }
    // The n-th child of a control, from the first.
    static control* child(control* parent, int n) {
        // A null parent or an n past the last child gives null, so calls can be nested and checked
        // once at the end. With n = 1 the loop takes one step and returns the second child.
        control* c = parent ? parent->first_child() : nullptr;
        while (c && n-- > 0) c = c->next_sibling();
        return c;
    }

    // This initializer runs while the fixture is constructed, after the base class, so it reads
    // preferences as the base constructor left it. A test that needs empty histories can assign a
    // new state before it makes its panel.
    SP<find_state> state{new find_state(preferences)};
    int hides = 0;
    int refocuses = 0;
};

TEST_F(find_panel_threads, each_type_lays_out_its_grid) {
    struct cell {
        int row, column;
        char const* caption;  // a button's, or null for another control
    };
    struct layout_case {
        int type;
        std::vector<cell> cells;
        bool replacement;
    };
    // Buttons start at column 4 in the three types. The replace panel alone has a second row of
    // them, below its first, and is the one expected to have a replacement input.
    std::vector<layout_case> const cases = {
        {find_panel_find, {{0, 4, "Find"}, {0, 5, "Find Prev"}, {0, 6, "Find All"}, {0, 7, "Close"}}, false},
        {find_panel_incremental, {{0, 4, "Close"}}, false},
        {find_panel_replace,
         {{0, 4, "Find"}, {0, 5, "Replace"}, {0, 6, "Close"}, {1, 4, "Find All"}, {1, 5, "Replace All"}},
         true},
    };
    for (layout_case const& c : cases) {
        SCOPED_TRACE(c.type);
        SP<find_panel> panel = make(c.type);
        for (cell const& at : c.cells) {
            // Pointers are compared, so the button known by the caption must be the very control
            // in that cell; another button with the same caption would not do.
            EXPECT_EQ(panel->grid()->child_at(at.row, at.column), panel->button(at.caption)) << at.caption;
        }
        EXPECT_NE(panel->grid()->child_at(0, 3), nullptr);
        EXPECT_EQ(panel->replacement_input() != nullptr, c.replacement);
        // Column 3, just left of the first button, is filled in the top row and has the weight 1
        // in each type.
        EXPECT_EQ(panel->grid()->column_weights[3], 1.0f);
    }
}

TEST_F(find_panel_threads, typing_searches_from_the_start_point_and_escape_returns) {
    text_sheet* s = open("a.txt", "alpha beta alphabet");
    // The caret is placed before activate, because this is the position the search starts from and
    // the one cancelling has to bring back.
    s->view()->edit_selection() = SelectionSet(SelectionRegion(6, 6));
    SP<find_panel> panel = make(find_panel_incremental);
    panel->activate(s, value());
    panel->model().shown = true;
    panel->model().input_focused = true;
    type_into(panel->pattern_input(), U"al");
    EXPECT_EQ(state->pattern.current(), U"al");
    // In "alpha beta alphabet" the caret at 6 stands before "beta", so the first "al" after it is
    // at 11, in "alphabet"; the one at 0 lies behind the caret.
    EXPECT_EQ(ends_of(s->view()->selection()), (ends{{11, 13}}));
    type_into(panel->pattern_input(), U"alp");
    // The longer pattern is searched from 6 again, not from the match just selected. A search
    // going on from 13 would miss the "alp" at 11 and could only wrap round to the one at 0.
    EXPECT_EQ(ends_of(s->view()->selection()), (ends{{11, 14}}));
    panel->model().on_cancel();
    EXPECT_EQ(ends_of(s->view()->selection()), (ends{{6, 6}}));
    panel->on_hidden();
    // Hiding has to unlink the state as well, or it would go on pointing at the sheet's control.
    EXPECT_EQ(state->text_control(), nullptr);
}

TEST_F(find_panel_threads, showing_a_panel_selects_the_pattern_shown_so_typing_replaces_it) {
    text_sheet* s = open("r.txt", "one two");
    for (int type : {find_panel_find, find_panel_replace}) {
        SCOPED_TRACE(type);
        state->pattern.set(U"kept", false);
        SP<find_panel> panel = make(type);
        // As the user left it: the caret after the typed text.
        panel->pattern_input()->current_view()->edit_selection() = SelectionSet(SelectionRegion(4, 4));
        // An empty selection in the sheet, so there is no selected text that could take the place
        // of "kept" as the pattern.
        s->view()->edit_selection() = SelectionSet(SelectionRegion(0, 0));
        panel->activate(s, value());
        EXPECT_EQ(text_of(panel->pattern_input()), U"kept");
        // The caret stood at 4, after the four characters. Activating must widen it to 0 to 4, or
        // typing would add to "kept" instead of replacing it.
        EXPECT_EQ(ends_of(panel->pattern_input()->current_view()->selection()), (ends{{0, 4}}));
        panel->on_hidden();
    }
}

TEST_F(find_panel_threads, the_toggles_show_and_flip_their_options) {
    SP<find_panel> panel = make(find_panel_find);
    // The toggles sit in groups: the cell (0, 0) holds a container whose first child is the regex
    // button. If a step of the lookup finds nothing, or finds another kind of control, the cast
    // gives null and the assertion below stops the test.
    auto* regex = dynamic_cast<button_control*>(child(panel->grid()->child_at(0, 0), 0));
    ASSERT_NE(regex, nullptr);
    EXPECT_FALSE(regex->attributes() & attr_selected);
    regex->run_click(0, false);
    EXPECT_TRUE(state->options.is(find_options::regex));
    EXPECT_TRUE(regex->attributes() & attr_selected);
    // Now the option is changed in the state and not by a click. The button has to follow that
    // too, so it cannot keep a pressed flag of its own.
    state->options[find_options::regex].set(false, false);
    EXPECT_FALSE(regex->attributes() & attr_selected);
    // The second child of the next group, hence the index 1.
    auto* in_selection = dynamic_cast<button_control*>(child(panel->grid()->child_at(0, 1), 1));
    ASSERT_NE(in_selection, nullptr);
    in_selection->run_click(0, false);
    EXPECT_TRUE(state->options.is(find_options::in_selection));
}

TEST_F(find_panel_threads, the_replace_panel_fields_and_buttons_work) {
    text_sheet* s = open("b.txt", "one two one");
    s->view()->edit_selection() = SelectionSet(SelectionRegion(0, 0));
    SP<find_panel> panel = make(find_panel_replace);
    panel->activate(s, value());
    panel->model().shown = true;
    type_into(panel->pattern_input(), U"one");
    type_into(panel->replacement_input(), U"1");
    EXPECT_EQ(state->replace_pattern.current(), U"1");
    panel->button("Find")->run_click(0, false);
    // The caret is at 0 and the match there counts: the button selects 0 to 3, not the second
    // "one" at 8.
    EXPECT_EQ(ends_of(s->view()->selection()), (ends{{0, 3}}));
    panel->button("Replace")->run_click(0, false);
    // Replace acts on the match that Find selected, and leaves the later "one" for Replace All.
    EXPECT_EQ(s->buffer()->text_utf8(), "1 two one");
    panel->button("Replace All")->run_click(0, false);
    EXPECT_EQ(s->buffer()->text_utf8(), "1 two 1");
    // The count covers the three clicks so far, so Find, Replace and Replace All together asked to
    // hide the panel exactly once.
    EXPECT_EQ(hides, 1);
    // With the setting off the focus goes back to the sheet instead.
    preferences->set("close_find_after_find_all", value::make_bool(false));
    preferences->notify_changed();
    panel->button("Find All")->run_click(0, false);
    EXPECT_EQ(refocuses, 1);
    panel->button("Close")->run_click(0, false);
    // Close brings the count from 1 to 2, which also shows that Find All did not hide the panel
    // while the setting was off.
    EXPECT_EQ(hides, 2);
    panel->on_hidden();
}

TEST_F(find_panel_threads, the_inputs_walk_their_histories_into_the_pattern_and_the_replacement) {
    struct input_case {
        int type;
        bool replacement;
    };
    // The replace panel comes twice, once for each of its inputs, as the two have separate
    // histories and write to separate texts of the state.
    for (input_case const c : {input_case{find_panel_find, false}, input_case{find_panel_incremental, false},
                               input_case{find_panel_replace, false}, input_case{find_panel_replace, true}}) {
        SCOPED_TRACE(std::to_string(c.type) + (c.replacement ? " replacement" : " pattern"));
        // Histories as a session left them, then a panel made.
        state = new find_state(preferences);
        // A reference into the state just made, so it holds until the next round assigns another
        // one.
        history_list& history = c.replacement ? state->replace_history : state->find_history;
        history.add("older");
        history.add("newer");
        SP<find_panel> panel = make(c.type);
        panel->model().shown = true;
        // Reads the state and not the input, so that the walk is proved to reach the text that is
        // searched for or put in.
        auto const current = [&] {
            return c.replacement ? state->replace_pattern.current() : state->pattern.current();
        };
        tandril_text_control* input = c.replacement ? panel->replacement_input() : panel->pattern_input();
        history_text_control* entry = c.replacement ? panel->replacement_entry() : panel->pattern_entry();
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->entry_control(), input);
        // The typed text is in neither history entry. The walk has to remember it, so that coming
        // back down past the newest entry can restore it.
        type_into(input, U"typed");
        ASSERT_EQ(current(), U"typed");

        std::vector<std::u32string> seen;
        // Three moves up and three down, one more each way than there are steps to the end, so
        // that both ends of the walk are run into.
        for (bool forward : {false, false, false, true, true, true}) {
            press_move(panel.get(), input, forward);
            seen.push_back(current());
            EXPECT_EQ(text_of(input), current());
        }
        // Up gives "newer", then "older", and stays there since nothing is older. Down gives
        // "newer", then the typed text again, and stays there.
        EXPECT_EQ(seen, (std::vector<std::u32string>{U"newer", U"older", U"older", U"newer", U"typed", U"typed"}));

        // The drop-down offers the same history, and a line picked from it
        // becomes the text searched for.
        std::vector<px_menu_entry> const offered = history_menu_entries(history);
        ASSERT_EQ(offered.size(), 2u);
        EXPECT_EQ(offered[0].caption, "newer");
        // The entries are newest first, so index 1 is "older". Its command is the text put into
        // the input, as an edit that the state follows like typing.
        entry->set_text_as_edit(offered[1].command);
        EXPECT_EQ(current(), U"older");
        panel->on_hidden();
    }
}

TEST_F(find_panel_threads, a_pattern_set_elsewhere_shows_in_the_input_selected) {
    // The panel is not activated on a sheet: the tie between the state's pattern and the input
    // exists from the moment the panel is made.
    SP<find_panel> panel = make(find_panel_find);
    state->pattern.set(U"from elsewhere", false);
    EXPECT_EQ(text_of(panel->pattern_input()), U"from elsewhere");
    // "from elsewhere" has 14 characters, so 0 to 14 is the whole text.
    EXPECT_EQ(ends_of(panel->pattern_input()->current_view()->selection()), (ends{{0, 14}}));
    // The state does not echo back as a change of its own.
    EXPECT_EQ(state->pattern.current(), U"from elsewhere");
    // An entry added to the history shows (the state's histories keep the
    // input), and a pattern set elsewhere starts the walk again from the
    // newest entry.
    panel->model().shown = true;
    state->find_history.add("remembered");
    EXPECT_EQ(state->pattern.current(), U"remembered");
    state->pattern.set(U"set again", false);
    // An index of -1 means that the walk stands on no history entry. Had it stayed on
    // "remembered", the next move up would look for something older and find nothing.
    EXPECT_EQ(panel->pattern_entry()->index(), -1);
    // The shown text is selected whole; up walks all the same.
    press_move(panel.get(), panel->pattern_input(), false);
    EXPECT_EQ(state->pattern.current(), U"remembered");
}

TEST_F(find_panel_threads, the_panel_says_under_its_grid_why_matches_are_not_highlighted) {
    text_sheet* s = open("n.txt", "needle in a haystack of needles");
    // The limits in the table are built from the buffer's own size, 31 here, so the cases sit
    // exactly on and just below it whatever the text is.
    int64_t const size = s->buffer()->size();
    struct note_case {
        char const* pattern;
        bool regex;
        int64_t limit;        // "find_highlight_matches_max_size"
        int64_t regex_limit;  // "find_regex_highlight_matches_max_size"
        bool note;
    };
    // A size equal to the limit is still highlighted, one character more is not, and 0 means no
    // limit. The regex cases set the plain limit to 0 so that their own limit decides. The "("
    // case has no limits at all: its note comes from the expression being invalid.
    note_case const cases[] = {
        {"needle", false, size - 1, 0, true},
        {"needle", false, size, 0, false},
        {"needle", false, 0, 0, false},
        {"needle", true, 0, size - 1, true},
        {"needle", true, 0, size, false},
        {"(", true, 0, 0, true},
        {"needle", true, 0, 0, false},
    };
    SP<find_panel> panel = make(find_panel_find);
    panel->activate(s, value());
    panel->model().shown = true;
    // Taken before any note has been shown, as the height that the panel must return to when a
    // note goes.
    double const plain_height = panel->size_constraints(800, 400).preferred.y;
    for (note_case const& c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + (c.regex ? " regex" : "") + " limits " + std::to_string(c.limit) +
                     ", " + std::to_string(c.regex_limit));
        settings& in_force = *s->view()->get_settings();
        in_force.set("find_highlight_matches_max_size", value::make_int(c.limit));
        in_force.set("find_regex_highlight_matches_max_size", value::make_int(c.regex_limit));
        state->options[find_options::regex].set(c.regex, false);
        // Cleared first because neighbouring cases use the same pattern. Typing "needle" over
        // "needle" would be no change of the pattern, and the limits set above might not be looked
        // at again.
        type_into(panel->pattern_input(), U"");
        type_into(panel->pattern_input(), convert_utf8_to_utf32(c.pattern));
        label_control* note = panel->shown_note();
        ASSERT_EQ(note != nullptr, c.note);
        EXPECT_EQ(state->highlight_note.current().empty(), !c.note);
        if (!note) {
            // A case without a note may follow one with a note, so this also checks that the
            // note's row is taken out and leaves no gap.
            EXPECT_EQ(panel->size_constraints(800, 400).preferred.y, plain_height);
            continue;
        }
        EXPECT_EQ(note->text(), state->highlight_note.current());
        // The note is a sibling of the grid, not a cell in it, so the rows and columns checked
        // elsewhere stay the same while it shows.
        EXPECT_EQ(note->parent(), panel->grid()->parent());
        EXPECT_GT(panel->size_constraints(800, 400).preferred.y, plain_height);
    }
    panel->on_hidden();
}

}  // namespace

namespace {

// The replace panel is used because it has both inputs, and each has a regex layer of its own.
TEST_F(find_panel_threads, the_regex_option_adds_the_regex_widget_layers_to_the_inputs) {
    SP<find_panel> panel = make(find_panel_replace);
    SP<settings> const regex = settings_files->load("Regex Widget.corvane-settings");
    SP<settings> const regex_replace = settings_files->load("Regex Replace Widget.corvane-settings");
    // The layers hang on the settings of each input's buffer, not on those of its view.
    settings& pattern = *panel->pattern_input()->current_view()->buffer->get_settings();
    settings& replacement = *panel->replacement_input()->current_view()->buffer->get_settings();
    EXPECT_FALSE(pattern.has_parent(regex.get()));
    EXPECT_TRUE(pattern.get("is_find_widget")->as_bool());
    EXPECT_TRUE(replacement.get("is_replace_widget")->as_bool());
    state->options[find_options::regex].set(true, false);
    // has_parent is asked about the loaded object, so the panel must link the same object that
    // settings_files hands out for that name.
    EXPECT_TRUE(pattern.has_parent(regex.get()));
    EXPECT_TRUE(replacement.has_parent(regex_replace.get()));
    // Each input gets its own layer and not the other's, which a mix-up of the two files would
    // break.
    EXPECT_FALSE(replacement.has_parent(regex.get()));
    state->options[find_options::regex].set(false, false);
    EXPECT_FALSE(pattern.has_parent(regex.get()));
    // Turning regex off takes away the regex layer alone; the base widget settings stay a parent
    // of the input.
    EXPECT_TRUE(pattern.has_parent(settings_files->load("Widget.corvane-settings").get()));
}

}  // namespace
