// The typing commands' own rules: a single-line control keeps what comes
// before the first newline, "append" writes at the end (into a read-only
// buffer only with "force") and scrolls when it should, and missing or
// mistyped arguments do nothing.

#include "tandril/text/view/commands/typing_commands.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/tandril/text/control/control_command_rig.h"
#include "ui/control/control.h"

using namespace command_testing;

namespace {

// The text control's parent, counting the layouts the control asks of it.
struct layout_counter : control {
    // Counts the call and places no children. The count is a plain field, so a test can set it to
    // 0 after its setup.
    void layout() override { ++layouts; }
    int layouts = 0;
};

}  // namespace

TEST(typing_commands, a_single_line_control_keeps_the_text_before_the_first_newline) {
    struct row {
        char const* name;
        char const* args;
        bool multi_line;
        char const* text_after;
    };
    // The caret starts at 0, so insert puts its text before xyz, and a leading newline leaves
    // nothing to insert. A carriage return does not end the line and is kept. overwrite replaces
    // as many characters as remain after the cut: ab covers xy and leaves z, while the full five
    // characters of the multi-line row cover all three. append works on the end of the text, not
    // at the caret.
    row const rows[] = {
        {"insert", R"({"characters":"ab\ncd"})", false, "abxyz"},
        {"insert", R"({"characters":"ab\ncd"})", true, "ab\ncdxyz"},
        {"insert", R"({"characters":"\nab"})", false, "xyz"},
        {"insert", R"({"characters":"a\rb\n"})", false, "a\rbxyz"},
        {"overwrite", R"({"characters":"ab\ncd"})", false, "abz"},
        {"overwrite", R"({"characters":"ab\ncd"})", true, "ab\ncd"},
        {"append", R"({"characters":"1\n2"})", false, "xyz1"},
        {"append", R"({"characters":"1\n2"})", true, "xyz1\n2"},
    };
    for (row const& r : rows) {
        control_command_rig rig(U"xyz", {.multi_line = r.multi_line});
        rig.run(r.name, r.args);
        EXPECT_EQ(rig.text(), r.text_after) << r.name << " " << r.args << " multi-line " << r.multi_line;
    }
}

TEST(typing_commands, append_writes_into_a_read_only_buffer_only_when_forced) {
    struct row {
        bool read_only;
        char const* args;
        char const* text_after;
    };
    // Only the boolean true forces the write. The string "yes" counts as no force at all, so the
    // read-only buffer stays as it was.
    row const rows[] = {
        {false, R"({"characters":"!"})", "log!"},
        {true, R"({"characters":"!"})", "log"},
        {true, R"({"characters":"!","force":false})", "log"},
        {true, R"({"characters":"!","force":"yes"})", "log"},
        {true, R"({"characters":"!","force":true})", "log!"},
        {false, R"({"characters":"!","force":true})", "log!"},
    };
    for (row const& r : rows) {
        control_command_rig rig(U"log");
        rig.buffer->read_only = r.read_only;
        rig.run("append", r.args);
        EXPECT_EQ(rig.text(), r.text_after) << r.args;
        // A forced append must hand the buffer back still read-only, and must not leave it open to
        // later edits.
        EXPECT_EQ(rig.buffer->read_only, r.read_only) << r.args;
        // A refused append must leave no undo group, and one that writes leaves exactly one. The
        // text is "log" afterwards only in the refused rows, so it tells the two apart.
        EXPECT_EQ(rig.undo_groups().size(), std::string(r.text_after) == "log" ? 0u : 1u) << r.args;
    }
}

TEST(typing_commands, append_keeps_tabs_only_when_asked) {
    for (bool disable : {false, true}) {
        control_command_rig rig(U"");
        // With translation on and a tab size of 4, a tab at column 0 becomes four spaces unless
        // the command turns translation off.
        rig.set_buffer_setting("translate_tabs_to_spaces", value::make_bool(true));
        rig.set_buffer_setting("tab_size", value::make_int(4));
        rig.run("append",
                disable ? R"({"characters":"\tx","disable_tab_translation":true})" : R"({"characters":"\tx"})");
        EXPECT_EQ(rig.text(), disable ? "\tx" : "    x");
    }
}

TEST(typing_commands, append_scrolls_to_the_end_when_it_should) {
    std::u32string long_text;
    for (int line = 0; line < 200; ++line) long_text += U"line\n";
    struct row {
        char const* name;
        std::u32string start;
        int64_t caret;  // -1: the end of the text
        bool scrolled_to_bottom;
        bool scroll_to_end;
        bool scrolls;
        int64_t caret_after;  // -2: not checked
    };
    // Two things make append scroll: a caret at the end of existing text, asked or not, or
    // scroll_to_end while the view already is at the bottom. Asking from higher up does nothing,
    // so a reader's place is kept. In an empty buffer the caret at 0 is also the end, yet it stays
    // at 0 and the view moves only when asked.
    row const rows[] = {
        // An empty buffer: one caret at 0, and scrolling only when asked.
        {"empty", U"", 0, true, false, false, 0},
        {"empty, asked", U"", 0, true, true, true, 0},
        // The caret at the end follows the text.
        {"caret at end", U"log\n", -1, false, false, true, -2},
        {"caret inside", U"log\n", 1, false, false, false, 1},
        {"at bottom, asked", long_text, 3, true, true, true, 3},
        {"at bottom, not asked", long_text, 3, true, false, false, 3},
        {"not at bottom, asked", long_text, 3, false, true, false, 3},
    };
    for (row const& r : rows) {
        control_command_rig rig(r.start);
        SP<layout_counter> const parent(new layout_counter);
        parent->add_child(rig.text_control.get());
        int64_t const caret = r.caret < 0 ? rig.buffer->size() : r.caret;
        rig.view->edit_selection() = SelectionSet(SelectionRegion(caret, caret));
        // This is the bottom before the append. The new lines move the bottom further down, so a
        // view that does not follow stays at y_before.
        if (r.scrolled_to_bottom) rig.view->set_viewport_position(false, 0, rig.view->scrollable_extents().y);
        double const y_before = rig.view->viewport_target.y;
        std::string args = R"({"characters":")";
        // The doubled backslash puts a backslash and an n into the JSON, which become a newline
        // when it is parsed. A hundred lines are meant to make the text taller than the view even
        // when it starts empty.
        for (int line = 0; line < 100; ++line) args += "more\\n";
        args += r.scroll_to_end ? R"(","scroll_to_end":true})" : R"("})";
        // Attaching the control and setting up the view may already have asked for layouts, so the
        // count starts again just before the command.
        parent->layouts = 0;
        rig.run("append", args.c_str());

        double const bottom = rig.view->scrollable_extents().y;
        // If everything fitted in the view, bottom would be 0 like the starting position, and the
        // rows that scroll could not be told from those that do not.
        ASSERT_GT(bottom, 0) << r.name;
        if (r.scrolls) {
            EXPECT_EQ(rig.view->viewport_target.y, bottom) << r.name;
            EXPECT_EQ(parent->layouts, 1) << r.name;
        } else {
            EXPECT_EQ(rig.view->viewport_target.y, y_before) << r.name;
            EXPECT_EQ(parent->layouts, 0) << r.name;
        }
        ASSERT_EQ(rig.view->selection().size(), 1u) << r.name;
        if (r.caret_after != -2) {
            EXPECT_EQ(rig.view->selection()[0], SelectionRegion(r.caret_after, r.caret_after)) << r.name;
        }
        // parent is declared after rig and so is destroyed first. The control belongs to the rig,
        // and is taken out while both still exist.
        parent->remove_child(rig.text_control.get());
    }
}

TEST(typing_commands, missing_or_mistyped_arguments_do_nothing_and_leave_no_group) {
    struct row {
        char const* name;
        char const* args;
    };
    // Names and values are matched by case, so "Characters" and "Lines" are unknown. Types are not
    // converted either: 1 and "true" are no booleans and "3" is no number. Arguments that are no
    // object at all, such as null, a string or an array, count as missing.
    row const rows[] = {
        {"insert", "null"},
        {"insert", "{}"},
        {"insert", R"({"characters":5})"},
        {"insert", R"({"characters":["x"]})"},
        {"insert", R"({"Characters":"x"})"},
        {"insert", R"("x")"},
        {"overwrite", R"({"characters":true})"},
        {"append", "{}"},
        {"append", R"({"characters":null,"force":true})"},
        {"move", R"({"by":"characters"})"},
        {"move", R"({"forward":true})"},
        {"move", R"({"by":"characters","forward":"true"})"},
        {"move", R"({"by":"characters","forward":1})"},
        {"move", R"({"by":"sideways","forward":true})"},
        {"move", R"({"by":"Lines","forward":true})"},
        {"move", R"({"by":7,"forward":true})"},
        {"move_to", "null"},
        {"move_to", "{}"},
        {"move_to", R"({"to":"nowhere"})"},
        {"move_to", R"({"to":1})"},
        {"select_lines", "null"},
        {"select_lines", "[true]"},
        {"scroll_lines", "null"},
        {"scroll_lines", R"({"amount":"3"})"},
    };
    for (row const& r : rows) {
        control_command_rig rig(U"one two\nthree four\nfive");
        // The first line with its newline takes 8 characters, so 9 is one character into the
        // second line. From there, and from a scroll position of 10, a command that ran after all
        // would have room to move in either direction.
        rig.view->edit_selection() = SelectionSet(SelectionRegion(9, 9));
        rig.view->set_viewport_position(false, 0, 10);
        SelectionSet const before = rig.view->selection();
        rig.run(r.name, r.args);
        EXPECT_EQ(rig.text(), "one two\nthree four\nfive") << r.name << " " << r.args;
        EXPECT_EQ(rig.view->selection(), before) << r.name << " " << r.args;
        EXPECT_EQ(rig.view->viewport_target.y, 10) << r.name << " " << r.args;
        EXPECT_TRUE(rig.undo_groups().empty()) << r.name << " " << r.args;
        // A command that begins an edit and then gives up could leave its group open, so this is
        // checked besides the list of groups.
        EXPECT_FALSE(rig.buffer->has_open_group()) << r.name << " " << r.args;
    }
}
