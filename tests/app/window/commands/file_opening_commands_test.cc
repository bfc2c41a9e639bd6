// The file opening commands: the flags "open_file" passes, packaged text
// shown read-only, "contents" that never overwrite a file's text, the
// recent files of either list, new files, clones and reopening as another
// kind.

#include <gtest/gtest.h>

#include "app/window/commands/file_opening_commands.h"
#include "app/window/sheet_kinds/text_sheet.h"
#include "app/window/sheets/sheet_list_group.h"
#include "core/path_functions.h"
#include "tandril/text/syntax/plain_text_syntax.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tests/app/window/commands/command_fixture.h"

namespace {

using strings = std::vector<std::string>;

struct flags_case {
    char const* args;
    unsigned flags;
};

class open_file_flags_test : public ::testing::TestWithParam<flags_case> {};

TEST_P(open_file_flags_test, each_argument_sets_its_bit) {
    EXPECT_EQ(open_file_flags(test_support::json(GetParam().args)), GetParam().flags) << GetParam().args;
}

// Arguments add up as bits, so 0x5, 0x18 and 0x180 are each two flags at once. The exception is
// the second row: add_to_selection alone gives 0x20, but together with replace_mru the result is
// 0x40 and not 0x60, so replacing wins over adding.
INSTANTIATE_TEST_SUITE_P(
    cases, open_file_flags_test,
    ::testing::Values(flags_case{"{}", 0}, flags_case{R"({"replace_mru": true, "add_to_selection": true})", 0x40},
                      flags_case{R"({"add_to_selection": true})", 0x20},
                      flags_case{R"({"encoded_position": true, "transient": true})", 0x5},
                      flags_case{R"({"force_group": true, "semi_transient": true})", 0x18},
                      flags_case{R"({"clear_to_right": true, "force_clone": true})", 0x180},
                      // Only booleans count.
                      flags_case{R"({"transient": 1, "force_group": "yes"})", 0}));

class file_commands_threads : public window_test::command_fixture {
protected:
    // Gives null when the active sheet is not a text sheet or there is none. Otherwise it waits
    // for the load, as the tests read the buffer right after running a command, and then drains
    // what the load left in the queue.
    text_sheet* active() {
        auto* s = dynamic_cast<text_sheet*>(window->active_sheet());
        if (s) {
            EXPECT_TRUE(run_until(&px_main_work_queue(), [s] { return !s->is_loading(); }));
        }
        drain();
        return s;
    }
    // Takes null as well, so a failed open shows up as "none" in the comparison instead of a
    // crash.
    std::string name_of(sheet* s) { return s ? leaf_name(s->file_name()).str() : "none"; }
};

TEST_F(file_commands_threads, packaged_text_opens_read_only_scratch_at_the_start_without_undo) {
    resources.touch("Packages/Default/x.txt", "first\r\nsecond\n");
    ASSERT_TRUE(run("open_file", R"({"file": "${packages}/Default/x.txt"})"));
    text_sheet* s = active();
    ASSERT_NE(s, nullptr);
    // The packaged text has a CRLF after its first line; the buffer holds plain LF for both.
    EXPECT_EQ(s->buffer()->text_utf8(), "first\nsecond\n");
    EXPECT_TRUE(s->buffer()->read_only);
    EXPECT_TRUE(s->buffer()->is_scratch());
    // Filling the buffer must leave no undo step, or one undo would empty a sheet meant to show
    // the packaged text.
    EXPECT_FALSE(s->buffer()->can_undo());
    // Inserted text could leave the caret at its end, so the start is checked explicitly.
    EXPECT_EQ(s->view()->selection().regions(), std::vector<SelectionRegion>{SelectionRegion(0, 0)});
    value const* mini_diff = s->view()->get_settings()->get("mini_diff");
    // The view has to hold a value of its own here, and a boolean; which of the two it is stays
    // unchecked.
    ASSERT_NE(mini_diff, nullptr);
    EXPECT_EQ(mini_diff->kind(), vkBOOL);
}

TEST_F(file_commands_threads, contents_fill_only_an_empty_file) {
    // The two files differ in one point, having text or not, and that alone decides whether
    // "contents" is used.
    std::string const kept = write("kept.txt", "on disk\n");
    std::string const empty = write("empty.txt", "");
    ASSERT_TRUE(run("open_file", (R"({"file": ")" + kept + R"(", "contents": "replaced"})").c_str()));
    EXPECT_EQ(active()->buffer()->text_utf8(), "on disk\n");
    ASSERT_TRUE(run("open_file", (R"({"file": ")" + empty + R"(", "contents": "filled $1 in"})").c_str()));
    text_sheet* s = active();
    EXPECT_EQ(s->buffer()->text_utf8(), "filled  in") << "a snippet: its field left empty";
    EXPECT_FALSE(s->buffer()->can_undo());
    EXPECT_FALSE(enabled("open_file", R"({"file": ""})"));
}

TEST_F(file_commands_threads, recent_files_come_from_the_chosen_list) {
    std::string const own = write("own.txt", "o");
    std::string const app = write("app.txt", "a");
    // One entry goes to the window's history and another to the application's list, so each result
    // below tells which of the two was read.
    window->file_history().add(std::string(own));
    list.files.add(std::string(app));
    EXPECT_EQ(caption("open_recent_file", R"({"index": 0, "source": "window"})"), display_path(own));
    EXPECT_EQ(caption("open_recent_file", R"({"index": 0})"), display_path(app)) << "the window list's choice";
    // Index 1 is one past the single entry. The command answers with an empty caption and hides
    // itself, so a menu with more slots than files shows no blank items.
    EXPECT_EQ(caption("open_recent_file", R"({"index": 1, "source": "window"})"), "");
    EXPECT_FALSE(visible("open_recent_file", R"({"index": 1, "source": "window"})"));
    ASSERT_TRUE(run("open_recent_file", R"({"index": 0, "source": "window"})"));
    EXPECT_EQ(name_of(active()), "own.txt");

    EXPECT_TRUE(enabled("reopen_last_file", R"({"source": "application"})"));
    EXPECT_FALSE(enabled("reopen_last_file", R"({"source": "window"})")) << "its only entry is open";
    // Without a source the application's list is used, as for open_recent_file, so app.txt comes
    // back.
    ASSERT_TRUE(run("reopen_last_file"));
    EXPECT_EQ(name_of(active()), "app.txt");

    ASSERT_TRUE(run("clear_recent_files", R"({"source": "window"})"));
    EXPECT_TRUE(window->file_history().empty());
    // Clearing one list leaves the other alone, and a list already empty disables its own clear
    // command.
    EXPECT_FALSE(list.files.empty());
    EXPECT_FALSE(enabled("clear_recent_files", R"({"source": "window"})"));
}

TEST_F(file_commands_threads, new_file_takes_the_syntax_named) {
    // A missing sheet and a missing setting both read as "none", which matches neither syntax
    // expected below.
    auto syntax_of = [](text_sheet* s) {
        value const* v = s ? s->buffer()->get_settings()->get("syntax") : nullptr;
        return v ? v->as_string() : std::string("none");
    };
    ASSERT_TRUE(run("new_file", R"({"syntax": "Packages/Test/Test.corvane-syntax"})"));
    text_sheet* s = active();
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->file_name().empty());
    EXPECT_EQ(syntax_of(s), "Packages/Test/Test.corvane-syntax");
    ASSERT_TRUE(run("new_file"));
    EXPECT_EQ(window->sheet_list()->sheet_count(), 2u);
    // The second new file names no syntax and gets plain text; it does not take over the one given
    // to the file before it.
    EXPECT_EQ(syntax_of(active()), plain_text_syntax_path);
}

TEST_F(file_commands_threads, a_clone_keeps_the_viewport_and_selection_and_waits_for_a_preview_to_go) {
    std::string rows;
    // Enough rows to make the text much taller than the view, so that a scroll position of 900 can
    // be reached.
    for (int i = 0; i < 400; ++i) rows += "row " + std::to_string(i) + "\n";
    ASSERT_TRUE(run("open_file", (R"({"file": ")" + write("c.txt", rows) + R"("})").c_str()));
    text_sheet* source = active();
    // Laid out before scrolling, since the position set below depends on the view having its size.
    window->layout_if_needed();
    source->view()->edit_selection() = SelectionSet(SelectionRegion(4, 6));
    source->view()->set_viewport_position(false, 0, 900);
    // Checks that the source really went to 900. Had it been clamped, the comparison with the copy
    // further down would say nothing about cloning.
    ASSERT_DOUBLE_EQ(source->view()->viewport_target.y, 900);
    ASSERT_TRUE(run("clone_file"));
    auto* copy = dynamic_cast<text_sheet*>(window->active_sheet());
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, source);
    // The clone is a second sheet and view on the same buffer, so text and undo are shared while
    // selection and scrolling are its own.
    EXPECT_EQ(copy->buffer(), source->buffer());
    EXPECT_EQ(copy->view()->selection().regions(), std::vector<SelectionRegion>{SelectionRegion(4, 6)});
    EXPECT_DOUBLE_EQ(copy->view()->viewport_target.y, 900);
    EXPECT_EQ(window->sheet_list()->group_at(0)->tab_count(), 2);

    ASSERT_TRUE(run("clone_file", R"({"retain_selection": false, "retain_viewport_position": false})"));
    auto* plain = dynamic_cast<text_sheet*>(window->active_sheet());
    EXPECT_NE(plain->view()->selection().regions(), std::vector<SelectionRegion>{SelectionRegion(4, 6)});
    EXPECT_NE(plain->view()->viewport_target.y, 900);
    // An index past int clones nothing rather than the first tab.
    ASSERT_TRUE(run("clone_file", R"({"index": 4294967296})"));
    EXPECT_EQ(window->sheet_list()->group_at(0)->tab_count(), 3);

    window->open_file(write("p.txt", "p"), 0, open_transient);
    EXPECT_FALSE(enabled("clone_file"));
    // While the preview is showing, naming a group and index does not get round the disabled
    // state.
    EXPECT_FALSE(run("clone_file", R"({"group": 0, "index": 9})"));
}

TEST_F(file_commands_threads, reopening_as_another_kind_is_offered_for_what_the_sheet_is_not) {
    EXPECT_FALSE(visible("force_reopen_as", R"({"type": "text"})")) << "no sheet";
    // The content is no picture and opens as text. The image kind is offered because of the name,
    // and the upper-case ending shows that case does not matter.
    ASSERT_TRUE(run("open_file", (R"({"file": ")" + write("i.PNG", "x") + R"("})").c_str()));
    EXPECT_TRUE(visible("force_reopen_as", R"({"type": "image"})"));
    EXPECT_FALSE(visible("force_reopen_as", R"({"type": "text"})")) << "already a text sheet";
    // A type that names no known kind is not offered at all.
    EXPECT_FALSE(visible("force_reopen_as", R"({"type": "sound"})"));
    ASSERT_TRUE(run("open_file", (R"({"file": ")" + write("notes.txt", "x") + R"("})").c_str()));
    EXPECT_FALSE(visible("force_reopen_as", R"({"type": "image"})"));
    preferences->set("image_file_patterns", test_support::json(R"(["*.txt"])"));
    // Setting the value is followed by the change notice, so that the new patterns apply to the
    // sheet already open: notes.txt was refused above and now counts as an image.
    preferences->notify_changed();
    EXPECT_TRUE(visible("force_reopen_as", R"({"type": "image"})"));
}

}  // namespace
