// The line, indentation and tag commands through the control's table: one
// undo group each, named by the command string and taken back whole by
// undo; the width wrap_lines chooses; the swaps disabled where no edit is
// taken; and the commands that leave no group when they change nothing.

#include "tandril/text/view/commands/line_commands.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/tandril/text/token/buffer/text_buffer_fixture.h"
#include "ui/commands/edit_command_string.h"
#include "tests/tandril/text/control/control_command_rig.h"

using namespace command_testing;

// Both the text and the selection must come back from a single undo, so a command that split its
// edit into two groups, or lost the selection it started from, fails here.
TEST(line_commands, each_run_is_one_undo_group_that_undo_takes_back) {
    struct row {
        char const* name;
        char const* args;
        char const* text;
        SelectionRegion selection;
        char const* text_after;
    };
    // The two duplicate_line rows differ in the selection: a caret copies the whole line below
    // itself, while the selected "ab" is copied right after itself on the same line. In the
    // wrap_lines row "aaa bbb" would take 7 columns, more than 5, so each word gets its own line.
    row const rows[] = {
        {"indent", "null", "a\nb", {0, 3}, "\ta\n\tb"},
        {"unindent", "{}", "\ta\n    b", {0, 8}, "a\nb"},
        {"join_lines", "null", "a\n  b", {0, 0}, "a b"},
        {"duplicate_line", "null", "ab\ncd", {1, 1}, "ab\nab\ncd"},
        {"duplicate_line", "null", "ab\ncd", {0, 2}, "abab\ncd"},
        {"swap_line_up", "null", "ab\ncd\nef", {4, 4}, "cd\nab\nef"},
        {"swap_line_down", "null", "ab\ncd\nef", {0, 0}, "cd\nab\nef"},
        {"wrap_lines", R"({"width":5})", "aaa bbb ccc", {0, 0}, "aaa\nbbb\nccc"},
        {"close_tag", R"({"insert_slash":true})", "x", {1, 1}, "x/"},
        {"ensure_newline_at_eof", "null", "a", {0, 0}, "a\n"},
    };
    for (row const& r : rows) {
        // A fresh rig per row starts with no undo groups, which the comparison with a one-element
        // list relies on.
        control_command_rig rig(convert_utf8_to_utf32(substring(r.text)));
        rig.view->edit_selection() = SelectionSet(r.selection);
        ASSERT_TRUE(rig.run(r.name, r.args)) << r.name;
        EXPECT_EQ(rig.text(), r.text_after) << r.name << " " << r.args;
        // The group's name is the command with its arguments in command string form, not the bare
        // command name, so the expected name is built from the same row.
        EXPECT_EQ(rig.undo_groups(),
                  std::vector<std::string>{format_edit_command_string(r.name, test_support::json(r.args))})
            << r.name << " " << r.args;
        rig.buffer->undo(rig.view.get());
        EXPECT_EQ(rig.text(), r.text) << r.name << " " << r.args;
        EXPECT_EQ(rig.view->selection(), SelectionSet(r.selection)) << r.name << " " << r.args;
    }
}

TEST(line_commands, wrap_lines_takes_its_width_from_the_argument_then_the_view) {
    struct row {
        char const* args;
        char const* wrap_width;  // JSON of the view setting, or null for none
        char const* rulers;
        int64_t width;
    };
    // The order is the width argument, the wrap_width setting, the first ruler, then 78. A value
    // that is zero or not a number counts as absent and the next source is tried: a wrap_width of
    // 0 falls through to the ruler 50, and a width of true falls through to the setting 30. The
    // rulers may be a list or a single number.
    row const rows[] = {
        {"null", nullptr, "[100, 120]", 100},
        {"{}", nullptr, "[]", 78},
        {"{}", nullptr, nullptr, 78},
        {"{}", "30", "[100]", 30},
        {"{}", "0", "50", 50},
        {"{}", "\"30\"", "[\"40\"]", 78},
        {R"({"width":20})", "30", "[100]", 20},
        {R"({"width":0})", nullptr, nullptr, 78},
        {R"({"width":24.9})", nullptr, nullptr, 24},
        {R"({"width":"20"})", nullptr, "50", 50},
        {R"({"width":true})", "30", nullptr, 30},
    };
    // Sixty four-letter words: a width W puts (W + 1) / 5 words on a line.
    std::u32string words;
    // The first word has no space before it, so the line is 4 + 59 * 5 = 299 characters, longer
    // than the widest row, and a newline is there to be found in each case.
    for (int i = 0; i < 60; ++i) words += i ? U" abcd" : U"abcd";
    for (row const& r : rows) {
        control_command_rig rig(words);
        if (r.wrap_width) rig.view->get_settings()->set("wrap_width", test_support::json(r.wrap_width));
        if (r.rulers) rig.view->get_settings()->set("rulers", test_support::json(r.rulers));
        rig.view->get_settings()->notify_changed();
        rig.run("wrap_lines", r.args);
        std::string const text = rig.text();
        // N words take 5N - 1 characters, and the newline replaces the space after them, so that
        // is also its index. For width 78, 79 / 5 gives 15 words and index 74; for width 100 it is
        // 20 words and index 99.
        EXPECT_EQ(text.find('\n'), static_cast<size_t>(5 * ((r.width + 1) / 5) - 1))
            << r.args << " " << (r.wrap_width ? r.wrap_width : "-") << " " << (r.rulers ? r.rulers : "-");
    }
}

// The values 1e300 and -1e300 lie far outside a 64-bit integer, where a plain conversion from
// double is undefined in C++. The command has to cope with them as well as with small and negative
// widths.
TEST(line_commands, wrap_lines_with_a_width_too_small_for_any_word_keeps_every_word) {
    for (char const* args : {R"({"width":1})", R"({"width":-5})", R"({"width":-1e300})", R"({"width":1e300})"}) {
        control_command_rig rig(U"aaa bbb\nccc");
        rig.run("wrap_lines", args);
        std::string text = rig.text();
        // Turning newlines into spaces leaves the place of the breaks open, but a lost word, two
        // words run together or a doubled separator still shows.
        for (char& c : text)
            if (c == '\n') c = ' ';
        EXPECT_EQ(text, "aaa bbb ccc") << args;
    }
}

TEST(line_commands, swaps_are_disabled_where_the_buffer_takes_no_edit) {
    struct row {
        char const* state;
        bool enabled;
    };
    row const rows[] = {{"writable", true}, {"read_only", false}, {"loading", false}};
    for (row const& r : rows) {
        for (char const* name : {"swap_line_up", "swap_line_down"}) {
            control_command_rig rig(U"ab\ncd\nef");
            // The caret is on the middle line, so both swaps have a neighbour to trade with and a
            // refusal can only come from the buffer's state.
            rig.view->edit_selection() = SelectionSet(SelectionRegion(4, 4));
            if (std::string(r.state) == "read_only") rig.buffer->read_only = true;
            // Starting a load is enough to disable the swaps; nothing in the test completes it.
            if (std::string(r.state) == "loading")
                rig.buffer->load(std::make_unique<text_buffer_testing::named_source>("/tmp/never.txt", "never.txt"));
            command* swap = rig.text_control->find_command(name);
            ASSERT_NE(swap, nullptr) << name;
            // The enabled state, the result of running and the undo history must agree: a disabled
            // swap is refused by the table and leaves no group behind.
            EXPECT_EQ(swap->is_enabled(value(), nullptr), r.enabled) << name << " " << r.state;
            EXPECT_EQ(rig.run(name), r.enabled) << name << " " << r.state;
            EXPECT_EQ(rig.undo_groups().size(), r.enabled ? 1u : 0u) << name << " " << r.state;
        }
    }
}

TEST(line_commands, commands_that_change_nothing_leave_no_group) {
    struct row {
        char const* name;
        char const* args;
        char const* text;
    };
    // The rows leave the selection as the rig sets it up. Several are edge cases of commands that
    // do edit elsewhere: a swap with no second line, a text that already ends in a newline, and an
    // insert_slash of 1, which is not taken for true.
    row const rows[] = {
        {"ensure_newline_at_eof", "null", ""},
        {"ensure_newline_at_eof", "null", "a\n"},
        {"toggle_overwrite", "null", "a"},
        {"swap_line_up", "null", "one line"},
        {"swap_line_down", "null", "one line"},
        {"unindent", "null", "a"},
        {"close_tag", "null", "no tags"},
        {"close_tag", R"({"insert_slash":1})", "no tags"},
        {"fold_tag_attributes", "null", "no tags"},
        {"wrap_lines", "null", "short"},
        {"left_delete", "null", "a"},
        {"right_delete", "null", ""},
    };
    for (row const& r : rows) {
        control_command_rig rig(convert_utf8_to_utf32(substring(r.text)));
        bool const overwrite = rig.view->overwrite;
        rig.run(r.name, r.args);
        EXPECT_EQ(rig.text(), r.text) << r.name << " " << r.args;
        EXPECT_TRUE(rig.undo_groups().empty()) << r.name << " " << r.args;
        // Comparing with != flips the expected value for toggle_overwrite and keeps it for the
        // other rows. That command changes the view's state but not the text, so it must leave no
        // undo group either.
        EXPECT_EQ(rig.view->overwrite, overwrite != (std::string(r.name) == "toggle_overwrite")) << r.name;
    }
}

TEST(line_commands, read_only_buffers_keep_their_text) {
    for (char const* name : {"indent", "unindent", "reindent", "join_lines", "wrap_lines", "duplicate_line",
                             "close_tag", "ensure_newline_at_eof"}) {
        // The text gives the commands something to do: an indented first line, a second line far
        // wider than 3, no newline at the end, and a selection that reaches into both lines. An
        // unchanged result therefore comes from read_only.
        control_command_rig rig(U"\ta\nb c d e f g h i j k l m n o p q r s t u v w x y z a b c d e f g h i j k l m n o");
        rig.view->edit_selection() = SelectionSet(SelectionRegion(0, 4));
        rig.buffer->read_only = true;
        // One argument object serves all the commands. The result of the run is not compared,
        // because what matters is that the text and the undo history stay as they were.
        rig.run(name, R"({"width":3,"insert_slash":true,"single_line":false})");
        EXPECT_EQ(rig.text(), "\ta\nb c d e f g h i j k l m n o p q r s t u v w x y z a b c d e f g h i j k l m n o")
            << name;
        EXPECT_TRUE(rig.undo_groups().empty()) << name;
    }
}

// The widget option makes the control an input field. A command it goes without is missing from
// its table altogether, so find_command answers null instead of giving a disabled command.
TEST(line_commands, an_input_field_goes_without_folding_tag_attributes_only) {
    control_command_rig editor(U"");
    control_command_rig field(U"", {.widget = true});
    EXPECT_NE(editor.text_control->find_command("fold_tag_attributes"), nullptr);
    EXPECT_EQ(field.text_control->find_command("fold_tag_attributes"), nullptr);
    for (char const* name : {"indent", "unindent", "reindent", "join_lines", "wrap_lines", "duplicate_line",
                             "swap_line_up", "swap_line_down", "ensure_newline_at_eof", "close_tag",
                             "toggle_overwrite"}) {
        EXPECT_NE(editor.text_control->find_command(name), nullptr) << name;
        EXPECT_NE(field.text_control->find_command(name), nullptr) << name;
    }
}
