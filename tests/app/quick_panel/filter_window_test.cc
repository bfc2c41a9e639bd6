// The filter window, headless: typing filters and keeps a moved-to entry,
// Return and a click choose, Escape and "cancel" end without a choice, the
// remembered text comes back selected, and the handler hears of highlights
// until the choice and of closing only without one.

#include "app/quick_panel/filter_window.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/utf_conversions.h"
#include "platform/interfaces/key_codes.h"
#include "tests/support/json_values.h"
#include "tests/support/pinned_fonts.h"
#include "tests/app/quick_panel/filter_window_parts.h"
#include "ui/commands/command.h"

namespace {

using namespace filter_window_testing;

// What the window's choice callback last reported, and how often it ran. `entry` starts at -2
// because -1 is what a cancel reports, so a callback that never ran can't be mistaken for one.
struct choice {
    int calls = 0;
    int entry = -2;
    input_event_kind kind = input_event_kind::key;
    int32_t key = 0;
};

// The members are declared in the order they are needed: the source, the input and the state exist
// before the window is made from them, and the window's own reference is dropped first. Its
// callback writes to `chosen`, so `chosen` must stay above it.
struct window_rig {
    // With `kept` the state belongs to the test and must outlive the rig; two rigs given the same
    // one show what is carried from one showing to the next. Without it the rig uses its own empty
    // state.
    explicit window_rig(std::vector<std::string> const& texts, int flags = 0, filter_state* kept = nullptr)
        : state(kept ? kept : &own_state), source(source_of(texts)) {
        window = SP<filter_window>(new filter_window(
            std::make_unique<recording_handler>(&log), state, source, input.control, flags,
            [this](filter_window*, int entry, input_event const& last) {
                // The callback holds the rig's address, so a rig must stay where it was built; a
                // copy would leave the choices arriving in the first one.
                ++chosen.calls;
                chosen.entry = entry;
                chosen.kind = last.kind;
                // The key code is read from key events and set to 0 for others, so a click can't
                // report a leftover code.
                chosen.key = last.kind == input_event_kind::key ? last.data.key.key : 0;
            },
            ""));
        // Drops what the handler heard while the window was being built, so a test's log starts
        // with what the test itself does.
        log.clear();
    }

    // Goes straight into the input's buffer at its end, with no key events. The window has to
    // notice the change of the buffer by itself, as no call here tells it to filter.
    void type(std::u32string const& text) {
        input.rig.buffer->insert(input.rig.buffer->size(), text, true, true);
    }
    void erase_all() {
        SelectionRegion all(0, input.rig.buffer->size());
        input.rig.buffer->erase(all);
    }
    // Returns whether the window took the event. The bindings are not consulted here, so false
    // means the key is left for them.
    bool key(int32_t code, bool pressed = true) {
        input_event e;
        e.kind = input_event_kind::key;
        e.data.key.pressed = pressed ? 1 : 0;
        e.data.key.key = code;
        return window->pre_handle_input(e);
    }
    // False stands for both an unknown command and one disabled for these arguments; true means it
    // has run. The arguments are given as JSON text, and the same ones are used for the check and
    // the run.
    bool run(char const* name, char const* args = "null") {
        command* c = window->find_command(substring(name));
        if (!c || !c->is_enabled(test_support::json(args), nullptr)) return false;
        c->run(test_support::json(args), nullptr);
        return true;
    }
    // Rows are places in the filtered list, entries are indexes into the texts the rig was given;
    // each row is turned into its entry before its text is read.
    std::vector<std::string> rows() const {
        std::vector<std::string> out;
        for (int row = 0; row < source->row_count(); ++row)
            out.push_back(source->entry_display_text(source->entry_of_row(row)).str());
        return out;
    }
    // An empty text means that no row is selected.
    std::string selected() const {
        int const row = source->selected_row();
        return row < 0 ? "" : source->entry_display_text(source->entry_of_row(row)).str();
    }

    // The log outlives the window, which may still tell its handler.
    std::vector<std::string> log;
    choice chosen;
    input_parts input;
    filter_state own_state;
    filter_state* state;
    SP<filter_source> source;
    SP<filter_window> window;
};

using lines = std::vector<std::string>;

// The input measures its text, so the fonts are the pinned ones.
struct filter_window_threads : ::testing::Test {
    void SetUp() override { SKIP_WITHOUT_PINNED_FONTS(); }
};

TEST_F(filter_window_threads, typing_filters_and_a_moved_selection_stays_while_it_still_matches) {
    window_rig rig({"alpha.cc", "beta.cc", "gamma.py", "delta.cc"});
    EXPECT_EQ(rig.rows().size(), 4u);
    EXPECT_EQ(rig.selected(), "alpha.cc");

    // All four names contain "a", and all four still contain "a.", so the second step narrows
    // nothing and the moved-to entry has no reason to be dropped.
    rig.type(U"a");
    ASSERT_TRUE(rig.run("move", R"({"by": "lines", "forward": true})"));
    std::string const moved_to = rig.selected();
    // If the move had left the first row selected, the check below would pass without any
    // selection being kept.
    ASSERT_NE(moved_to, rig.rows()[0]);
    rig.log.clear();
    // A longer text that still shows the moved-to entry keeps it selected,
    // and nothing else is highlighted.
    rig.type(U".");
    EXPECT_EQ(rig.selected(), moved_to);
    int const moved_entry = rig.source->entry_of_row(rig.source->selected_row());
    // An empty log passes too: repeating the highlight of the same entry is allowed, naming
    // another one is not.
    for (std::string const& line : rig.log) EXPECT_EQ(line, "highlight " + std::to_string(moved_entry));

    // Once it is filtered out, the first row is selected and highlighted.
    rig.erase_all();
    // Emptying the text can bring highlights of its own; they are dropped so that the front of the
    // log belongs to "py".
    rig.log.clear();
    rig.type(U"py");
    EXPECT_EQ(rig.rows(), lines{"gamma.py"});
    EXPECT_EQ(rig.selected(), "gamma.py");
    ASSERT_FALSE(rig.log.empty());
    // The 2 is the place of gamma.py among the four texts; its row is 0 by now.
    EXPECT_EQ(rig.log.front(), "highlight 2");
}

TEST_F(filter_window_threads, return_chooses_the_selected_row_or_the_first_and_remembers_the_text) {
    struct return_case {
        bool move_first;
        int32_t key;
        int entry;
    } const cases[] = {{false, key_codes::enter, 0}, {true, key_codes::keypad_enter, 1}};
    for (return_case const& c : cases) {
        window_rig rig({"one", "two", "three"});
        // "o" leaves "one" and "two", so without a move the first row gives entry 0, and one move
        // forward gives entry 1.
        rig.type(U"o");
        if (c.move_first) rig.run("move", R"({"by": "lines", "forward": true})");
        rig.log.clear();
        // The release is taken too, but only the press chooses.
        EXPECT_TRUE(rig.key(c.key, false));
        EXPECT_EQ(rig.chosen.calls, 0);
        EXPECT_TRUE(rig.key(c.key));
        EXPECT_EQ(rig.chosen.calls, 1);
        EXPECT_EQ(rig.chosen.entry, c.entry);
        EXPECT_EQ(rig.chosen.key, c.key);
        EXPECT_EQ(rig.log, (lines{"highlight " + std::to_string(c.entry), "finished " + std::to_string(c.entry)}));
        EXPECT_EQ(rig.state->last_filter, "o");
        ASSERT_EQ(rig.state->selected_items.size(), 1u);
        // The choice is remembered under the text typed, "o", not under the text of the row.
        EXPECT_EQ(rig.state->selected_items.at(0).key, "o");
        // The handler is gone: closing now tells it nothing.
        rig.log.clear();
        rig.window = nullptr;
        EXPECT_TRUE(rig.log.empty());
    }
}

TEST_F(filter_window_threads, return_with_no_rows_is_taken_and_does_nothing) {
    window_rig rig({"one"});
    // No name has a "z", so the list is empty. Return must still be taken, or it would go on to
    // the bindings, and "select" stays enabled though it has nothing to choose.
    rig.type(U"zzz");
    ASSERT_TRUE(rig.rows().empty());
    EXPECT_TRUE(rig.key(key_codes::enter));
    EXPECT_TRUE(rig.run("select"));
    EXPECT_EQ(rig.chosen.calls, 0);
    EXPECT_TRUE(rig.state->selected_items.empty());
}

TEST_F(filter_window_threads, escape_passes_to_the_bindings_and_cancel_reports_it_and_forgets_the_text) {
    window_rig rig({"one"});
    // Set by hand, so that the empty text after the cancel shows it was cleared and not merely
    // never filled.
    rig.state->last_filter = "kept";
    EXPECT_FALSE(rig.key(key_codes::escape));
    ASSERT_TRUE(rig.run("cancel"));
    EXPECT_EQ(rig.chosen.calls, 1);
    EXPECT_EQ(rig.chosen.entry, -1);
    // The command is run without a key press, yet the callback is given an event with the escape
    // key, so its receiver sees the same as for a real one.
    EXPECT_EQ(rig.chosen.key, key_codes::escape);
    EXPECT_EQ(rig.state->last_filter, "");
    // Nothing was chosen, so the handler hears of the close.
    rig.window = nullptr;
    EXPECT_EQ(rig.log, lines{"closed"});
}

TEST_F(filter_window_threads, the_remembered_text_returns_wholly_selected_with_its_rows) {
    filter_state state;
    state.last_filter = "tw";
    // "tw" is in "two" and "twelve" but not in "one", so two rows show that the restored text was
    // also used as the filter.
    window_rig rig({"one", "two", "twelve"}, filter_window::restore_filter_text, &state);
    EXPECT_EQ(rig.input.rig.text(), "tw");
    SelectionSet const& selection = rig.input.rig.view->selection();
    ASSERT_EQ(selection.size(), 1);
    EXPECT_EQ(selection[0].begin(), 0);
    EXPECT_EQ(selection[0].end(), 2);
    EXPECT_EQ(rig.rows().size(), 2u);
}

TEST_F(filter_window_threads, move_is_enabled_by_lines_only) {
    struct move_case {
        char const* args;
        bool enabled;
    } const cases[] = {
        {R"({"by": "lines", "forward": true})", true},
        {R"({"by": "lines", "forward": false})", true},
        {R"({"by": "pages", "forward": true})", false},
        {R"({"by": "lines"})", false},
        {R"({"forward": true})", false},
        {"null", false},
    };
    window_rig rig({"one", "two"});
    // Both arguments are needed: "by" must be "lines" and "forward" must be present, with either
    // value. A disabled command is left to whatever else handles the key.
    for (move_case const& c : cases) EXPECT_EQ(rig.run("move", c.args), c.enabled) << c.args;
}

TEST_F(filter_window_threads, only_the_release_of_the_primary_button_over_a_row_chooses) {
    struct click_case {
        int32_t button;
        uint8_t clicks;
        bool chooses;
    } const cases[] = {{1, 0, true}, {1, 1, false}, {1, 2, false}, {3, 0, false}, {2, 0, false}};
    // A new rig for each case, as a choice ends the window's dealings with its handler and would
    // affect the cases after it.
    for (click_case const& c : cases) {
        window_rig rig({"one", "two"});
        input_event e;
        e.kind = input_event_kind::mouse_button;
        e.data.mouse_button.button = c.button;
        e.data.mouse_button.clicks = c.clicks;
        // Row 1 is entry 1 here because nothing is typed and the rows keep the order of the texts.
        EXPECT_EQ(rig.window->on_row_event(1, e), c.chooses) << c.button << " " << int(c.clicks);
        EXPECT_EQ(rig.chosen.calls, c.chooses ? 1 : 0);
        if (!c.chooses) continue;
        EXPECT_EQ(rig.chosen.entry, 1);
        EXPECT_EQ(rig.chosen.kind, input_event_kind::mouse_button);
        // A click reports no highlight before the choice.
        EXPECT_EQ(rig.log, lines{"finished 1"});
    }
}

TEST_F(filter_window_threads, the_row_remembered_for_a_text_is_selected_again) {
    filter_state state;
    std::string chosen;
    {
        // This rig ends with the block, so `state` is all that the second one has to go by.
        window_rig rig({"main.cc", "main.h", "makefile"}, 0, &state);
        rig.type(U"ma");
        std::string const first = rig.selected();
        rig.run("move", R"({"by": "lines", "forward": true})");
        chosen = rig.selected();
        // Were the moved-to row the first one, the second rig would select it by default and the
        // test would prove nothing.
        ASSERT_NE(chosen, first);
        rig.key(key_codes::enter);
    }
    ASSERT_EQ(state.selected_items.size(), 1u);
    // The text of the row is what is kept, not its index.
    EXPECT_EQ(state.selected_items.at(0).value, chosen);
    window_rig rig({"main.cc", "main.h", "makefile"}, 0, &state);
    rig.type(U"ma");
    EXPECT_EQ(rig.selected(), chosen);
}

TEST_F(filter_window_threads, layout_stacks_the_input_over_the_list_and_keeps_the_size) {
    window_rig rig({"one"});
    rig.window->set_frame({0, 0, 380, 500});
    rig.window->layout();
    EXPECT_EQ(rig.state->width, 380);
    EXPECT_EQ(rig.state->height, 500);
    // The input is the first child and the list its next sibling; the list starts where the input
    // ends and takes the rest, down to 500.
    rect const input_part = rig.window->first_child()->frame();
    rect const list = rig.window->first_child()->next_sibling()->frame();
    EXPECT_EQ(input_part.y0, 0);
    EXPECT_EQ(list.y0, input_part.y1);
    EXPECT_EQ(list.y1, 500);
    EXPECT_EQ(list.x1 - list.x0, 380);
}

}  // namespace
