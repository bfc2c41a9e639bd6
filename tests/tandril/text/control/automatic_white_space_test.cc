// Indentation while typing, over a buffer with the team-written demo syntax
// and its meta information: the indentation a new line gets, how it is
// recomputed when a closing brace is typed on it, trimmed when the caret
// leaves it (by a move, a click or before a save, each inside the undo group
// of what moved it), and kept once the user has changed it.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "core/settings.h"
#include "core/utf_conversions.h"
#include "core/value.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/token/encoding/file_out_stream.h"
#include "tandril/text/view/automatic_white_space.h"
#include "tandril/text/view/insert_text.h"
#include "tests/tandril/text/token/source/buffer_io_helpers.h"
#include "tests/support/json_values.h"
#include "tests/tandril/text/control/control_command_rig.h"

namespace {

std::u32string u32(std::string const& text) { return convert_utf8_to_utf32(substring(text)); }

struct typing_view : command_testing::demo_control_rig {
    // Typing the text key by key.
    void type(std::string const& typed) {
        for (char32_t const key : u32(typed))
            insert_text(*view, std::u32string(1, key));
    }

    void move_to_start() {
        EXPECT_TRUE(control->run_command("move_to", test_support::json(R"({"to": "bof"})"), nullptr));
    }

    SelectionSet const& automatic() { return view->regions()[region_key_autows].regions; }
};

// Each expected text follows from the demo's rules by hand: a line that is
// "{" indents the next one by a tab, a leading "}" takes a level off,
// "if (...)" indents only the next line.
// A "#" line does not count as the line above; "{" at the start of a line
// after "if (...)" stops its one-line indent; with "indent_to_bracket" a line
// inside open parentheses starts after the parenthesis.
struct typing_case {
    char const* name;
    char const* before;  // already in the buffer, the caret at its end
    char const* typed;   // key by key, or at once when pasted
    bool pasted;
    bool indent_to_bracket;
    char const* expected;
};

typing_case const typing_cases[] = {
    {"brace_block", "", "{\nx\n}", false, false, "{\n\tx\n}"},
    {"plain_lines_keep_the_indentation", "", "{\na\nb\n", false, false, "{\n\ta\n\tb\n\t"},
    {"one_line_indent_after_if", "", "if (x)\ny\nz", false, false, "if (x)\n\ty\nz"},
    {"open_parenthesis", "", "call(a,\nb)\nc", false, false, "call(a,\n\tb)\nc"},
    {"open_parenthesis_to_the_bracket", "", "call(a,\nb)\nc", false, true, "call(a,\n     b)\nc"},
    {"brace_after_if_is_not_indented", "", "if (x)\n{\ny\n}", false, false, "if (x)\n{\n\ty\n}"},
    {"unindented_line_is_passed_over", "{\n#x", "\ny", false, false, "{\n#x\n\ty"},
    {"indented_line_end_copies", "\tfoo", "\n", false, false, "\tfoo\n\t"},
    {"paste_indents_every_line", "\tx", "a\nb\nc", true, false, "\txa\n\tb\n\tc"},
    // The passes run once the whole text is in: by then the caret has left
    // the "}" line, whose automatic tab is no longer recomputed.
    {"paste_a_block", "", "{\nx\n}\ny", true, false, "{\n\tx\n\t}\n\ty"},
};

class typing_indentation : public testing::TestWithParam<typing_case> {};

TEST_P(typing_indentation, indents_as_the_lines_call_for) {
    typing_case const& c = GetParam();
    typing_view v;
    v.set("indent_to_bracket", value::make_bool(c.indent_to_bracket));
    v.buffer->insert(0, u32(c.before), true, true);
    v.view->edit_selection() = SelectionSet(SelectionRegion(v.buffer->size(), v.buffer->size()));
    if (c.pasted)
        insert_text(*v.view, u32(c.typed));
    else
        v.type(c.typed);
    EXPECT_EQ(v.text(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(cases, typing_indentation, testing::ValuesIn(typing_cases),
                         [](auto const& info) { return std::string(info.param.name); });

TEST(automatic_white_space, typing_at_two_carets_recomputes_both_lines) {
    typing_view v;
    v.buffer->insert(0, u32("\ta\n\tb"), true, true);
    SelectionSet carets;
    carets.add(SelectionRegion(2, 2));
    carets.add(SelectionRegion(5, 5));
    v.view->edit_selection() = carets;
    v.type("\n");
    EXPECT_EQ(v.text(), "\ta\n\t\n\tb\n\t");
    // Both regions sit on their own line's tab, though they were recorded
    // from the last caret to the first.
    ASSERT_EQ(v.automatic().size(), 2u);
    EXPECT_EQ(v.automatic()[0].begin(), 3);
    EXPECT_EQ(v.automatic()[1].begin(), 8);
    v.type("}");
    EXPECT_EQ(v.text(), "\ta\n}\n\tb\n}");
}

TEST(automatic_white_space, inserting_several_lines_at_once) {
    typing_view v;
    insert_text(*v.view, U"{\nx\n");
    EXPECT_EQ(v.text(), "{\n\tx\n\t");
}

TEST(automatic_white_space, leaving_the_line_trims_it) {
    typing_view v;
    v.type("{\n");
    EXPECT_EQ(v.text(), "{\n\t");
    ASSERT_EQ(v.automatic().size(), 1u);
    v.move_to_start();
    EXPECT_EQ(v.text(), "{\n");
    EXPECT_TRUE(v.automatic().empty());
}

TEST(automatic_white_space, leaving_without_trimming_keeps_the_text) {
    typing_view v;
    v.set("trim_automatic_white_space", value::make_bool(false));
    v.type("{\n");
    v.move_to_start();
    EXPECT_EQ(v.text(), "{\n\t");
    EXPECT_TRUE(v.automatic().empty());
}

TEST(automatic_white_space, typing_over_it_keeps_it) {
    typing_view v;
    v.type("{\nx");
    v.move_to_start();
    EXPECT_EQ(v.text(), "{\n\tx");
}

TEST(automatic_white_space, changed_white_space_is_not_recomputed) {
    typing_view v;
    v.type("{\n");
    // The user adds a space to the automatic tab: it is theirs now.
    v.type(" ");
    ASSERT_EQ(v.automatic().size(), 1u);
    EXPECT_LT(v.automatic()[0].xpos, 0);
    v.type("}");
    EXPECT_EQ(v.text(), "{\n\t }");
}

// "  a", the caret at its end, then Return through the command table: the
// indentation the new line copied is automatic.
struct returned_line : command_testing::control_command_rig {
    returned_line() : control_command_rig(U"  a") {
        set_buffer_setting("auto_indent", value::make_bool(true));
        set_buffer_setting("trim_automatic_white_space", value::make_bool(true));
        view->edit_selection() = SelectionSet(SelectionRegion(3, 3));
        EXPECT_TRUE(run("insert", R"({"characters": "\n"})"));
        EXPECT_EQ(text(), "  a\n  ");
    }

    // As a click does: the selection replaced inside an unnamed edit.
    void click(SelectionSet carets) {
        buffer->begin_edit("");
        view->edit_selection() = std::move(carets);
        buffer->end_edit(view.get(), false, false);
    }
};

TEST(automatic_white_space, leaving_the_line_by_a_command_or_a_click_trims_it) {
    struct leaving {
        char const* name;
        void (*leave)(returned_line&);
    };
    leaving const ways[] = {
        {"move by lines", [](returned_line& r) { EXPECT_TRUE(r.run("move", R"({"by": "lines", "forward": false})")); }},
        {"move by pages", [](returned_line& r) { EXPECT_TRUE(r.run("move", R"({"by": "pages", "forward": false})")); }},
        {"move by characters",
         [](returned_line& r) {
             // Two steps stay on the line, the third leaves it.
             for (int step = 0; step < 3; ++step) {
                 EXPECT_EQ(r.text(), "  a\n  ") << step;
                 EXPECT_TRUE(r.run("move", R"({"by": "characters", "forward": false})"));
             }
         }},
        {"move_to", [](returned_line& r) { EXPECT_TRUE(r.run("move_to", R"({"to": "bof"})")); }},
        {"a click", [](returned_line& r) { r.click(SelectionSet(SelectionRegion(1, 1))); }},
    };
    for (leaving const& way : ways) {
        returned_line r;
        way.leave(r);
        EXPECT_EQ(r.text(), "  a\n") << way.name;
        EXPECT_TRUE(r.view->regions()[region_key_autows].regions.empty()) << way.name;
    }
}

TEST(automatic_white_space, white_space_the_user_typed_stays_and_only_the_line_left_is_trimmed) {
    returned_line typed;
    EXPECT_TRUE(typed.run("insert", R"({"characters": " "})"));
    EXPECT_TRUE(typed.run("move", R"({"by": "lines", "forward": false})"));
    EXPECT_EQ(typed.text(), "  a\n   ");

    command_testing::control_command_rig two(U"  a\n  b");
    two.set_buffer_setting("auto_indent", value::make_bool(true));
    two.set_buffer_setting("trim_automatic_white_space", value::make_bool(true));
    SelectionSet ends;
    ends.add(SelectionRegion(3, 3));
    ends.add(SelectionRegion(7, 7));
    two.view->edit_selection() = ends;
    EXPECT_TRUE(two.run("insert", R"({"characters": "\n"})"));
    ASSERT_EQ(two.text(), "  a\n  \n  b\n  ");
    // The first caret stays on its line, the second is clicked away.
    SelectionSet carets;
    carets.add(SelectionRegion(6, 6));
    carets.add(SelectionRegion(9, 9));
    two.buffer->begin_edit("");
    two.view->edit_selection() = carets;
    two.buffer->end_edit(two.view.get(), false, false);
    EXPECT_EQ(two.text(), "  a\n  \n  b\n");
}

TEST(automatic_white_space, undo_and_redo_take_the_trim_with_the_move) {
    returned_line r;
    ASSERT_TRUE(r.run("move", R"({"by": "lines", "forward": false})"));
    ASSERT_EQ(r.text(), "  a\n");
    SelectionSet const moved = r.view->selection();
    EXPECT_EQ(moved, SelectionSet(SelectionRegion(2, 2)));
    r.buffer->undo(r.view.get());
    EXPECT_EQ(r.text(), "  a\n  ");
    EXPECT_EQ(r.view->selection(), SelectionSet(SelectionRegion(6, 6)));
    r.buffer->undo(r.view.get());
    EXPECT_EQ(r.text(), "  a");
    EXPECT_EQ(r.view->selection(), SelectionSet(SelectionRegion(3, 3)));
    r.buffer->redo(r.view.get());
    EXPECT_EQ(r.text(), "  a\n  ");
    EXPECT_EQ(r.view->selection(), SelectionSet(SelectionRegion(6, 6)));
    r.buffer->redo(r.view.get());
    EXPECT_EQ(r.text(), "  a\n");
    EXPECT_EQ(r.view->selection(), moved);
    // Undone, the white space is automatic again: leaving trims it again.
    r.buffer->undo(r.view.get());
    ASSERT_TRUE(r.run("move_to", R"({"to": "bof"})"));
    EXPECT_EQ(r.text(), "  a\n");
}

TEST(automatic_white_space_threads, a_save_trims_the_lines_carets_have_left) {
    returned_line r;
    std::unique_ptr<tempfile> const folder = buffer_io_testing::make_folder();
    std::string const path = std::string(folder->path()) + "/doc.txt";
    r.buffer->set_source(std::make_unique<buffer_io_testing::file_source>(path));
    // Moved as a plug-in may, outside any edit: nothing trims before the save.
    r.view->edit_selection() = SelectionSet(SelectionRegion(0, 0));
    ASSERT_EQ(r.text(), "  a\n  ");
    bool written = false;
    r.buffer->save(r.view.get(), 0, file_out_atomic, [&](bool ok, std::string const&, int32_t) { written = ok; });
    r.buffer->wait_for_save();
    EXPECT_TRUE(written);
    EXPECT_EQ(r.text(), "  a\n");
    std::ifstream file(path, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), {}), "  a\n");
    EXPECT_FALSE(r.buffer->is_dirty());
}

TEST(automatic_white_space, bad_input_changes_nothing_beyond_the_rule) {
    {
        returned_line beyond;
        beyond.click(SelectionSet(SelectionRegion(100, 100)));
        EXPECT_EQ(beyond.text(), "  a\n  ") << "kept inside the text, the caret stays on the line";
    }
    {
        returned_line read_only;
        read_only.buffer->read_only = true;
        read_only.run("move", R"({"by": "lines", "forward": false})");
        EXPECT_EQ(read_only.text(), "  a\n  ");
    }
    {
        returned_line snippet;
        ASSERT_TRUE(snippet.run("insert_snippet", R"({"contents": "${1}${2}"})"));
        ASSERT_EQ(snippet.text(), "  a\n  ");
        EXPECT_TRUE(snippet.run("move", R"({"by": "lines", "forward": false})"));
        EXPECT_EQ(snippet.text(), "  a\n");
    }
}

}  // namespace
