// When "move" is enabled (in an input field, a move that would change
// nothing is disabled so the key reaches the next control), and how a
// vertical move works the auto-complete list while it is shown.

#include "tandril/text/view/commands/movement_commands.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/tandril/text/control/control_command_rig.h"

using namespace command_testing;
using test_support::json;

namespace {

// A list of `items` rows with one highlighted, for the moves alone.
struct stand_in_list {
    // The tests fill this by position, as in {true, 3, 0, false}, so the order of the fields
    // matters.
    bool shown = false;
    int items = 0;
    int highlighted = 0;
    // Set by either highlight move below, and preset by some cases to stand for a user who has
    // already moved through the list.
    bool moved_by_user = false;
};

// The real control answering for that list in place of its own.
class listed_control : public rig_text_control {
public:
    using rig_text_control::rig_text_control;
    bool auto_complete_shown() override { return list.shown; }
    bool auto_complete_at_first() override { return list.highlighted == 0; }
    // With the default of no items this compares against -1 and is false, so an empty list is at
    // its first item but not at its last.
    bool auto_complete_at_last() override { return list.highlighted == list.items - 1; }
    bool auto_complete_highlight_moved() override { return list.moved_by_user; }
    void auto_complete_highlight_next() override {
        // Wraps from the last item to the first, 2 to 0 of three. There must be at least one item,
        // as the count is the divisor here and in the previous-item move.
        list.highlighted = (list.highlighted + 1) % list.items;
        list.moved_by_user = true;
    }
    void auto_complete_highlight_previous() override {
        // Adding the count before taking one away keeps the remainder from going negative: from 0
        // of three, (0 + 3 - 1) % 3 is 2.
        list.highlighted = (list.highlighted + list.items - 1) % list.items;
        list.moved_by_user = true;
    }

    stand_in_list list;
};

struct listed_rig : control_command_rig {
    explicit listed_rig(std::u32string const& text, control_rig_options const& options = {})
        : control_command_rig(text, options), shown(show_in<listed_control>()) {}
    // Refers to the control that show_in put in place, so a test can set its list after the rig
    // has been built.
    listed_control& shown;
};

}  // namespace

TEST(movement_commands, move_is_enabled_by_the_input_field_rules) {
    struct row {
        char const* why;
        bool widget;
        bool multi_line;
        std::u32string text;
        SelectionRegion region;
        bool list_shown;
        char const* args;
        bool enabled;
    };
    // Offsets into "hello", whose end is 5. In the two-line texts the same offset 2 lies on the
    // first line, so there is a line below it.
    SelectionRegion const at_start(0, 0), at_end(5, 5), inside(2, 2), selected(0, 5);
    // The editor rows stay enabled even at the ends of the text; the limits apply to fields.
    // There, lines and characters are disabled when nothing would change, while words and pages
    // stay enabled even at the end. Missing or wrongly typed arguments disable the command
    // everywhere.
    row const rows[] = {
        {"editor, lines", false, true, U"hello", at_start, false, R"({"by":"lines","forward":false})", true},
        {"editor, characters", false, true, U"hello", at_end, false, R"({"by":"characters","forward":true})", true},
        {"field, down", true, false, U"hello", inside, false, R"({"by":"lines","forward":true})", false},
        {"field, up", true, false, U"hello", inside, false, R"({"by":"lines","forward":false})", false},
        {"field with list, down", true, false, U"hello", inside, true, R"({"by":"lines","forward":true})", true},
        {"multi-line field, down", true, true, U"hello\nworld", inside, false, R"({"by":"lines","forward":true})",
         true},
        {"multi-line field, last line", true, true, U"hello\nworld", SelectionRegion(8, 8), false,
         R"({"by":"lines","forward":true})", false},
        {"one line that does not accept newlines", true, false, U"hello\nworld", inside, false,
         R"({"by":"lines","forward":true})", false},
        {"field, right at end", true, false, U"hello", at_end, false, R"({"by":"characters","forward":true})", false},
        {"field, left at end", true, false, U"hello", at_end, false, R"({"by":"characters","forward":false})", true},
        {"field, left at start", true, false, U"hello", at_start, false, R"({"by":"characters","forward":false})",
         false},
        {"field, right inside", true, false, U"hello", inside, false, R"({"by":"characters","forward":true})", true},
        {"field, selection at end", true, false, U"hello", selected, false, R"({"by":"characters","forward":true})",
         true},
        {"field, empty text", true, false, U"", at_start, false, R"({"by":"characters","forward":true})", false},
        {"field, words at end", true, false, U"hello", at_end, false, R"({"by":"words","forward":true})", true},
        {"field, pages", true, false, U"hello", at_end, false, R"({"by":"pages","forward":true})", true},
        {"unknown unit", false, true, U"hello", inside, false, R"({"by":"sideways","forward":true})", false},
        {"no direction", false, true, U"hello", inside, false, R"({"by":"lines"})", false},
        {"direction as text", false, true, U"hello", inside, false, R"({"by":"lines","forward":"true"})", false},
        {"null arguments", false, true, U"hello", inside, false, "null", false},
    };
    for (row const& r : rows) {
        listed_rig rig(r.text, {.multi_line = r.multi_line, .widget = r.widget});
        rig.view->edit_selection() = SelectionSet(r.region);
        // Three items with the first highlighted in every case; only whether the list is shown
        // varies. A shown list enables "down" in a field that has no line below.
        rig.shown.list = {r.list_shown, 3, 0, false};
        command* move = rig.find_command("move");
        ASSERT_NE(move, nullptr);
        // Only the enabled state is asked for. The command is not run, so the caret and the list
        // stay as they were set.
        EXPECT_EQ(move->is_enabled(json(r.args), nullptr), r.enabled) << r.why;
    }
}

TEST(movement_commands, limit_on_up_down_enables_a_field_move_to_its_ends) {
    for (bool limit : {false, true}) {
        // The field accepts several lines but its text has only one, so there is no row for "down"
        // to reach and the setting alone decides.
        control_command_rig rig(U"hello", {.multi_line = true, .widget = true});
        rig.view->get_settings()->set("move_to_limit_on_up_down", value::make_bool(limit));
        rig.view->get_settings()->notify_changed();
        rig.view->edit_selection() = SelectionSet(SelectionRegion(2, 2));
        EXPECT_EQ(rig.find_command("move")->is_enabled(json(R"({"by":"lines","forward":true})"), nullptr),
                  limit);
        rig.run("move", R"({"by":"lines","forward":true})");
        // With the setting the caret goes from 2 to the end of the text at 5; without it the caret
        // stays at 2.
        EXPECT_EQ(rig.view->selection()[0].b, limit ? 5 : 2);
    }
}

TEST(movement_commands, vertical_moves_work_the_auto_complete_list_while_it_is_shown) {
    struct row {
        char const* why;
        stand_in_list list;
        bool cycle;
        char const* args;
        int highlighted_after;
        bool carets_moved;
    };
    char const* const down = R"({"by":"lines","forward":true})";
    char const* const up = R"({"by":"lines","forward":false})";
    // At an end of the list without cycling, moved_by_user decides. An untouched list lets the key
    // through to the caret, while one the user has moved in swallows it and keeps its highlight.
    // With cycling the highlight wraps in either case, 2 to 0 going down and 0 to 2 going up.
    row const rows[] = {
        {"first item, down", {true, 3, 0, false}, false, down, 1, false},
        {"ignoring the list", {true, 3, 0, false}, false,
         R"({"by":"lines","forward":true,"ignore_auto_complete":true})", 0, true},
        {"no list", {false, 3, 0, false}, false, down, 0, true},
        {"middle item, up", {true, 3, 1, true}, false, up, 0, false},
        {"last item, down, untouched", {true, 3, 2, false}, false, down, 2, true},
        {"last item, down, after moving", {true, 3, 2, true}, false, down, 2, false},
        {"first item, up, untouched", {true, 3, 0, false}, false, up, 0, true},
        {"last item, down, cycling", {true, 3, 2, true}, true, down, 0, false},
        {"first item, up, cycling", {true, 3, 0, false}, true, up, 2, false},
        {"words do not touch the list", {true, 3, 0, false}, false, R"({"by":"words","forward":true})", 0, true},
    };
    for (row const& r : rows) {
        listed_rig rig(U"one\ntwo two\nthree");
        rig.view->get_settings()->set("auto_complete_cycle", value::make_bool(r.cycle));
        rig.view->get_settings()->notify_changed();
        // Offset 5 is in the middle row of three, so a move up or down that reaches the caret is
        // sure to change it.
        rig.view->edit_selection() = SelectionSet(SelectionRegion(5, 5));
        // A fresh copy for each case, put in after the caret is placed, so a highlight moved in
        // one case does not carry over to the next.
        rig.shown.list = r.list;
        rig.run("move", r.args);
        EXPECT_EQ(rig.shown.list.highlighted, r.highlighted_after) << r.why;
        EXPECT_EQ(rig.view->selection() != SelectionSet(SelectionRegion(5, 5)), r.carets_moved) << r.why;
        // A caret move leaves one undo group and a move within the list leaves none, so working
        // the list does not fill the undo history.
        EXPECT_EQ(rig.undo_groups().size(), r.carets_moved ? 1u : 0u) << r.why;
    }
}
