// Closing sheets one prompt at a time, and the selection operations of the
// active group.

#include <gtest/gtest.h>

#include "app/window/sheet_kinds/text_sheet.h"
#include "app/window/sheets/sheet_list_group.h"
#include "core/path_functions.h"
#include "core/text_encoding.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tests/app/window/window_fixture.h"
#include "tests/platform/dialogs/scripted_dialogs.h"
#include "tests/support/toolkit/fake_window.h"

namespace {

using strings = std::vector<std::string>;

// Counts the closes the window asks of its native window.
struct closing_window : fake_window {
    // The count stands in for a real close: nothing is torn down here, so a test can go on reading
    // tabs() and the window after the close was asked for.
    void close() override { ++closes; }
    int closes = 0;
};

// Ties the pieces a closing test needs together: real files and sheets in the window's first
// group, scripted answers for the prompts, and a native window that counts. Work runs on the main
// queue, so a test sets dialogs.answers, calls the window, calls settle() and then reads
// dialogs.shown, tabs() or native.closes.
class closing_threads : public window_test::made_window_fixture {
protected:
    void SetUp() override {
        made_window_fixture::SetUp();
        // A skip in the base SetUp returns from that function alone, so without this check the
        // next line would use a window that may not have been made.
        if (IsSkipped()) return;
        native.attach_root(window.get());
    }
    sheet_list::group& group() { return *window->sheet_list()->group_at(0); }
    // Writes "text of <name>\n" to disk and opens it. Loading finishes on the main queue, so the
    // wait comes before the insert; text put in earlier would meet a buffer still being filled.
    // The insert leaves the sheet dirty while the file keeps its old text, which the save tests
    // compare against.
    text_sheet* open(char const* name, bool modified = false) {
        std::string const path = write(name, std::string("text of ") + name + "\n");
        auto* s = dynamic_cast<text_sheet*>(window->open_file(path, -1, 0));
        EXPECT_TRUE(run_until(&px_main_work_queue(), [s] { return !s->is_loading(); }));
        if (modified) s->buffer()->insert(0, U"changed ", true, true);
        return s;
    }
    // A sheet of a file that went while it was open.
    text_sheet* deleted(char const* name, bool modified) {
        // No file is written under this name, so the load finds nothing at the path. The sheet is
        // built and inserted by hand because open() would create the file first.
        SP<text_sheet> s = window->make_text_sheet();
        s->load_file(folder.path() + "/" + name, 0);
        EXPECT_TRUE(run_until(&px_main_work_queue(), [&s] { return !s->is_loading(); }));
        if (modified) s->buffer()->insert(0, U"kept ", true, true);
        window->sheet_list()->insert_sheet(s, 0, true, -1);
        return s.get();
    }
    // Leaf names in tab order, so a comparison checks which sheets are left and their order at
    // once.
    strings tabs() {
        strings out;
        for (SP<sheet> const& s : group().tabs()) out.push_back(leaf_name(s->file_name()).str());
        return out;
    }
    // An answered prompt can queue the next step of the same close, which is why the queue is
    // drained several times before results are read.
    void settle() {
        for (int i = 0; i < 4; ++i) drain();
    }

    test_support::scripted_dialogs dialogs;
    closing_window native;
};

TEST_F(closing_threads, close_all_asks_once_and_a_cancel_keeps_every_sheet) {
    open("a");
    open("b", true);
    open("c");
    // A single answer is enough for three sheets, since a and c have no changes and raise no
    // prompt.
    dialogs.answers = {dialog_cancel};
    window->close_all();
    settle();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_NE(dialogs.shown[0].message.find("b"), std::string::npos);
    EXPECT_EQ(tabs(), (strings{"a", "b", "c"}));
    // The sheet asked about was shown while asking.
    EXPECT_EQ(leaf_name(window->active_sheet()->file_name()).str(), "b");

    dialogs.answers = {dialog_no};
    window->close_all();
    settle();
    // The list of shown dialogs is not cleared between the two rounds: one prompt from the
    // cancelled close plus one from this close makes 2.
    EXPECT_EQ(dialogs.shown.size(), 2u);
    EXPECT_EQ(tabs(), strings{});
}

TEST_F(closing_threads, close_on_a_clean_untitled_preview_closes_the_window) {
    // The test rests on the window starting with a preview sheet; were there none, the close below
    // would be testing another case.
    ASSERT_NE(group().transient_sheet(), nullptr);
    window->close_active_or_window();
    settle();
    EXPECT_EQ(native.closes, 1);
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(closing_threads, close_on_a_changed_preview_asks_about_it_instead) {
    auto* t = dynamic_cast<text_sheet*>(group().transient_sheet());
    ASSERT_NE(t, nullptr);
    t->buffer()->insert(0, U"draft", true, true);
    dialogs.answers = {dialog_cancel};
    window->close_active_or_window();
    settle();
    EXPECT_EQ(native.closes, 0);
    EXPECT_EQ(dialogs.shown.size(), 1u);
    // Typing made the preview a tab; it is still there.
    std::vector<SP<sheet>> const left = window->sheets();
    // Looked up by pointer, because an untitled sheet has no file name to find it by.
    EXPECT_NE(std::find(left.begin(), left.end(), SP<sheet>(t)), left.end());
}

TEST_F(closing_threads, the_window_closes_only_after_every_prompt_said_yes) {
    open("a", true);
    open("b", true);
    // The refusal to save a comes first and the cancel at b second. Sheet a must still be there
    // afterwards, which shows that a "no" is held until the last prompt is answered rather than
    // closing its sheet at once.
    dialogs.answers = {dialog_no, dialog_cancel};
    window->close_window_confirmed();
    settle();
    EXPECT_EQ(dialogs.shown.size(), 2u);
    EXPECT_EQ(native.closes, 0);
    EXPECT_EQ(tabs(), (strings{"a", "b"}));
    // Both sheets are asked about again: the "no" given for a in the cancelled round is not
    // remembered.
    dialogs.answers = {dialog_no, dialog_no};
    window->close_window_confirmed();
    settle();
    EXPECT_EQ(native.closes, 1);
    EXPECT_TRUE(window->can_close_all_without_prompt());
}

TEST_F(closing_threads, deleted_files_close_and_only_unsaved_text_is_asked_about) {
    open("kept");
    deleted("gone_clean", false);
    deleted("gone_changed", true);
    // The cancel applies to gone_changed alone. Unlike closing the window, this operation lets the
    // unchanged gone_clean go even though the prompt was cancelled, so the tabs end as kept and
    // gone_changed.
    dialogs.answers = {dialog_cancel};
    window->close_deleted_files(-1);
    settle();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_NE(dialogs.shown[0].message.find("gone_changed"), std::string::npos);
    EXPECT_EQ(tabs(), (strings{"kept", "gone_changed"}));
    dialogs.answers = {dialog_no};
    window->close_deleted_files(-1);
    settle();
    EXPECT_EQ(tabs(), (strings{"kept"}));
}

TEST_F(closing_threads, closing_the_unmodified_never_asks) {
    open("a");
    open("b", true);
    open("c");
    window->close_unmodified(-1, true);
    settle();
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(tabs(), (strings{"b"}));
}

TEST_F(closing_threads, out_of_range_indices_close_nothing) {
    open("a");
    // The pairs cover a group that does not exist with a plausible tab, the real group with a tab
    // past its end, and a missing group with a negative tab. For close_others a bad index must not
    // turn "a" into one of the others.
    for (auto [g, t] : {std::pair{5, 0}, std::pair{0, 9}, std::pair{1, -1}}) {
        window->close_by_index(g, t);
        window->close_others(g, t);
        window->close_to_right(g, t, false);
    }
    settle();
    EXPECT_EQ(tabs(), (strings{"a"}));
}

// Tabs 0 to 5, `selected` selected and `focus` focused; then one
// operation; the selection and focus after it.
struct selection_case {
    // Also becomes the suffix of the generated test's name, so it has to be unique in the table
    // and made of letters, digits and underscores.
    char const* name;
    std::vector<int64_t> selected;
    int64_t focus;
    void (edit_window::*operation)();
    // Compared element by element with the group's indices, so the expected tabs are listed in
    // ascending order.
    std::vector<uint32_t> after;
    int64_t focus_after;
};

// closing_threads is a plain fixture, so the parameter interface is mixed in here to give
// GetParam() beside the window helpers.
class selection_threads : public closing_threads, public ::testing::WithParamInterface<selection_case> {};

TEST_P(selection_threads, changes_the_active_group_as_the_table_says) {
    selection_case const& c = GetParam();
    for (char const* name : {"t0", "t1", "t2", "t3", "t4", "t5"}) open(name);
    // Opening six files leaves its own selection and focus behind. Both are overwritten from the
    // row, so the operation starts from the state in the table.
    group().select_indices(c.selected, c.focus);
    group().set_focus(c.focus, false);
    ((*window).*c.operation)();
    EXPECT_EQ(group().selection().indices(), c.after);
    int64_t f = -1;
    // The result is written through the pointer, so it is read after the call has reported
    // success; -1 is no tab index and cannot match a row by accident.
    ASSERT_TRUE(group().focus_index(false, &f));
    EXPECT_EQ(f, c.focus_after);
}

// Unselecting the current tab moves the focus to the next selected one on the right, 3 to 5, or to
// the left when there is none, 5 to 3. Growing passes over tabs already selected: from {2, 3}
// focused at 3, select_to_left skips 2, adds 1 and focuses it. At the edge, selection and focus
// both stay. focus_to_left and focus_to_right step through selected tabs alone, so 5 goes to 3 and
// not to 4.
INSTANTIATE_TEST_SUITE_P(
    cases, selection_threads,
    ::testing::Values(
        selection_case{"unselect_current_moves_right", {1, 3, 5}, 3, &edit_window::unselect_current, {1, 5}, 5},
        selection_case{"unselect_current_at_the_right", {1, 3, 5}, 5, &edit_window::unselect_current, {1, 3}, 3},
        selection_case{"unselect_others", {1, 3, 5}, 3, &edit_window::unselect_others, {3}, 3},
        selection_case{"unselect_to_left", {1, 3, 5}, 3, &edit_window::unselect_to_left, {3, 5}, 3},
        selection_case{"unselect_to_right", {1, 3, 5}, 3, &edit_window::unselect_to_right, {1, 3}, 3},
        selection_case{"select_to_left", {2, 3}, 3, &edit_window::select_to_left, {1, 2, 3}, 1},
        selection_case{"select_to_left_at_0", {0, 1}, 1, &edit_window::select_to_left, {0, 1}, 1},
        selection_case{"select_to_right", {2, 3}, 2, &edit_window::select_to_right, {2, 3, 4}, 4},
        selection_case{"select_to_right_at_the_end", {4, 5}, 4, &edit_window::select_to_right, {4, 5}, 4},
        selection_case{"focus_to_left", {1, 3, 5}, 5, &edit_window::focus_to_left, {1, 3, 5}, 3},
        selection_case{"focus_to_left_at_the_lowest", {1, 3, 5}, 1, &edit_window::focus_to_left, {1, 3, 5}, 1},
        selection_case{"focus_to_right", {1, 3, 5}, 1, &edit_window::focus_to_right, {1, 3, 5}, 3}),
    [](auto const& info) { return std::string(info.param.name); });

TEST_F(closing_threads, selection_flags_and_index_selection) {
    for (char const* name : {"t0", "t1", "t2", "t3"}) open(name);
    group().select_indices({1, 2}, 2);
    group().set_focus(2, false);
    // The low bit stands for the left and 0x100 for the right. With {1, 2} focused at 2, tab 1 is
    // selected on the left and nothing on the right, giving 1; tabs 0 and 3 are free at the two
    // ends, so growing gives 0x101.
    EXPECT_EQ(window->selection_around_focus(), 1);
    EXPECT_EQ(window->selection_can_grow(), 0x101);
    group().select_indices({0, 2, 3}, 2);
    group().set_focus(2, false);
    EXPECT_EQ(window->selection_around_focus(), 0x101);
    // Tab 1 is unselected, yet there is no growth on either side: the outermost tabs 0 and 3 are
    // selected already, and the gap between does not count.
    EXPECT_EQ(window->selection_can_grow(), 0);
    // These lie just outside the valid range 0 to 3 on either side, and must leave the selection
    // as it was.
    for (int bad : {-1, 4}) {
        window->select_by_index(bad);
        EXPECT_EQ(window->sheet_at_index(bad), nullptr);
    }
    EXPECT_EQ(group().selection().indices(), (std::vector<uint32_t>{0, 2, 3}));
    window->select_by_index(1);
    EXPECT_EQ(group().selection().indices(), (std::vector<uint32_t>{1}));
    EXPECT_EQ(window->sheet_at_index(1), group().tab(1));
}

TEST_F(closing_threads, save_all_in_turn_stops_at_the_first_save_that_fails) {
    auto* untitled = dynamic_cast<text_sheet*>(window->new_file(-1, 0));
    untitled->buffer()->insert(0, U"new text", true, true);
    text_sheet* b = open("b", true);
    // The save dialog of the untitled sheet is dismissed.
    window->save_all_in_turn();
    settle();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    // Had the turn gone on, b has a path and would have been written without a dialog, so the
    // count above could not show it. The dirty flag and the text on disk do.
    EXPECT_TRUE(b->buffer()->is_dirty());
    EXPECT_EQ(read_back("b"), "text of b\n");
}

}  // namespace
