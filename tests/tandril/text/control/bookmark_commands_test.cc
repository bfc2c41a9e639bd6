// The bookmark commands through the control's table: the menu entries of
// select_bookmark (caption, shown, enabled) with and without marks, and every
// command working on the set its "name" names while the others stay as they
// were.

#include "tandril/text/view/commands/bookmark_commands.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/tandril/text/control/control_command_rig.h"

using namespace command_testing;
using test_support::json;

namespace {

using regions = std::vector<SelectionRegion>;

// Lines start at 0, 6, 12, 18 and 24.
std::u32string const five_lines = U"line1\nline2\nline3\nline4\nline5\n";

// An unknown set name reads as an empty list, so an expectation of no regions holds both for a set
// that was never made and for one that was cleared.
regions marks_of(control_command_rig& rig, char const* set) {
    auto const found = rig.view->regions().find(rig.buffer->region_key_atoms().intern32(set));
    return found == rig.view->regions().end() ? regions{} : found->second.regions.regions();
}

// Replaces the whole selection with one caret at the point, since the command toggles at the
// caret. The caret stays there afterwards, so a test that cares where it starts must set the
// selection again. A second call on a marked line takes the mark away instead of adding one.
void mark_at(control_command_rig& rig, int64_t point, char const* args) {
    rig.view->edit_selection() = SelectionSet(SelectionRegion(point, point));
    ASSERT_TRUE(rig.run("toggle_bookmark", args));
}

TEST(bookmark_commands, select_bookmark_menu_entries) {
    struct entry_case {
        bool with_marks;
        char const* args;
        std::string caption;
        bool visible;
        bool enabled;
    };
    entry_case const cases[] = {
        {false, "null", "Select Bookmark", false, false},
        {false, R"({"index": "0"})", "Select Bookmark", false, false},
        {false, R"({"index": 0})", "(No Bookmarks)", true, false},
        {false, R"({"index": 1})", "", false, false},
        {true, R"({"index": 0})", "Line 2", true, true},
        {true, R"({"index": 1.0})", "Line 4", true, true},
        {true, R"({"index": 2})", "", false, false},
        {true, R"({"index": -1})", "", false, false},
        // The marks are in the default set only.
        {true, R"({"index": 0, "name": "marks"})", "(No Bookmarks)", true, false},
    };
    for (entry_case const& c : cases) {
        // A new rig for each row, because marks left by an earlier row would turn the rows without
        // marks into rows with them.
        control_command_rig rig(five_lines);
        if (c.with_marks) {
            mark_at(rig, 8, "null");
            mark_at(rig, 20, "null");
        }
        command* select = rig.text_control->find_command("select_bookmark");
        ASSERT_NE(select, nullptr);
        value const args = json(c.args);
        EXPECT_EQ(select->caption(args), c.caption) << c.args;
        EXPECT_EQ(select->is_visible(args), c.visible) << c.args;
        EXPECT_EQ(select->is_enabled(args), c.enabled) << c.args;
    }
}

TEST(bookmark_commands, select_bookmark_goes_to_the_indexed_mark) {
    control_command_rig rig(five_lines);
    mark_at(rig, 8, "null");
    mark_at(rig, 20, "null");
    // Setting the marks left the caret at 20, which is also where index 1 leads. Without this move
    // the expectation would hold even if the command did nothing.
    rig.view->edit_selection() = SelectionSet(SelectionRegion(0, 0));
    EXPECT_TRUE(rig.run("select_bookmark", R"({"index": 1})"));
    EXPECT_EQ(rig.view->selection().regions(), (regions{{20, 20}}));
    // Without an index the command does nothing, disabled.
    EXPECT_FALSE(rig.run("select_bookmark", "{}"));
    // The refused run must leave the caret at the mark reached before.
    EXPECT_EQ(rig.view->selection().regions(), (regions{{20, 20}}));
}

TEST(bookmark_commands, each_command_works_on_the_named_set_only) {
    struct set_case {
        char const* args;
        char const* set;
        char const* other;
    };
    // Each set takes a turn as the target and as the bystander. The "null" row shows that a
    // missing name means "bookmarks".
    set_case const sets[] = {
        {"null", "bookmarks", "marks"},
        {R"({"name": "marks"})", "marks", "bookmarks"},
    };
    for (set_case const& s : sets) {
        control_command_rig rig(five_lines);
        // The other set holds a mark of its own on the third line.
        std::string const other_args = std::string(R"({"name": ")") + s.other + "\"}";
        // The bystander's mark at 14 lies between the target's marks at 8 and 20, so a command
        // that mixed up the sets would stop there on its way from one to the other.
        mark_at(rig, 14, other_args.c_str());
        mark_at(rig, 8, s.args);
        mark_at(rig, 20, s.args);
        // A mark is kept as an empty region at the caret's own point, not at the start of its
        // line.
        EXPECT_EQ(marks_of(rig, s.set), (regions{{8, 8}, {20, 20}})) << s.args;
        EXPECT_EQ(marks_of(rig, s.other), (regions{{14, 14}})) << s.args;

        struct step_case {
            int64_t from;
            char const* command;
            regions selected;
        };
        // From 8 the next mark is 20, so a mark under the caret is passed over. From 0 the
        // previous mark is 20, because the search wraps round the start of the text.
        step_case const steps[] = {
            {0, "next_bookmark", {{8, 8}}},
            {8, "next_bookmark", {{20, 20}}},
            {20, "prev_bookmark", {{8, 8}}},
            {0, "prev_bookmark", {{20, 20}}},
            {0, "select_all_bookmarks", {{8, 8}, {20, 20}}},
        };
        for (step_case const& step : steps) {
            // The caret is set anew for each step, so no step depends on where the one before it
            // ended.
            rig.view->edit_selection() = SelectionSet(SelectionRegion(step.from, step.from));
            ASSERT_TRUE(rig.run(step.command, s.args));
            EXPECT_EQ(rig.view->selection().regions(), step.selected) << s.args << " " << step.command;
        }
        // By line by default: another column of a marked line takes the mark away.
        mark_at(rig, 10, s.args);
        // 10 is on the same line as the mark at 8, so the toggle removes that mark and adds none
        // at 10.
        EXPECT_EQ(marks_of(rig, s.set), (regions{{20, 20}})) << s.args;
        // With toggle_line off the mark lands on the exact point 10. The arguments are compared as
        // a std::string because comparing the two char pointers would not compare their text.
        mark_at(rig, 10, (std::string(s.args) == "null" ? R"({"toggle_line": false})"
                                                        : R"({"name": "marks", "toggle_line": false})"));
        EXPECT_EQ(marks_of(rig, s.set), (regions{{10, 10}, {20, 20}})) << s.args;

        ASSERT_TRUE(rig.run("clear_bookmarks", s.args));
        EXPECT_EQ(marks_of(rig, s.set), regions{}) << s.args;
        EXPECT_EQ(marks_of(rig, s.other), (regions{{14, 14}})) << s.args;
    }
}

}  // namespace
