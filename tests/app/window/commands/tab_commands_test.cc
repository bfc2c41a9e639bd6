// The tab and group commands as tab strips and keys run them: each close
// with and without the primary modifier, malformed index lists, focusing
// and selecting by index, stepping views, moving to a group, the layout.

#include <gtest/gtest.h>

#include "app/window/sheet_kinds/text_sheet.h"
#include "app/window/sheets/sheet_list_group.h"
#include "core/path_functions.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tests/app/window/commands/command_fixture.h"
#include "tests/platform/dialogs/scripted_dialogs.h"

namespace {

using strings = std::vector<std::string>;

class tab_commands_threads : public window_test::command_fixture {
protected:
    sheet_list::group& group(int g = 0) { return *window->sheet_list()->group_at(g); }
    // Tabs named by letter, a capital one modified; then `selected` (tab
    // indices) selected with the last of them focused.
    void tabs_of(std::string const& names, std::vector<int64_t> const& selected) {
        // Each file's text is its own letter. For "abcdE" five files a to e are opened, and the
        // insertion leaves e unsaved, so that closing it asks. The insertion has to wait for the
        // load, since it edits the loaded buffer.
        for (char c : names) {
            std::string const name(1, char(std::tolower(c)));
            auto* s = dynamic_cast<text_sheet*>(window->open_file(write(name, name), -1, 0));
            ASSERT_TRUE(run_until(&px_main_work_queue(), [s] { return !s->is_loading(); }));
            if (std::isupper(c)) s->buffer()->insert(0, U"changed ", true, true);
        }
        // `selected` must hold at least one index: back() on an empty list is undefined.
        group().select_indices(selected, selected.back());
    }
    // Gives the names in strip order, so a comparison covers the order of the tabs as well as
    // which are open.
    strings tabs(int g = 0) {
        strings out;
        for (SP<sheet> const& s : group(g).tabs()) out.push_back(leaf_name(s->file_name()).str());
        return out;
    }
    // Work run by one drain may queue more, as a close that goes on after its prompt can; the
    // later rounds give that its turn.
    void settle() {
        for (int i = 0; i < 4; ++i) drain();
    }
    test_support::scripted_dialogs dialogs;
};

// `name` ends up in the test's name, so it has to be unique and made of letters, digits and
// underscores. `left` lists the tabs still open afterwards.
struct close_case {
    char const* name;
    char const* command;
    std::string args;
    strings left;
};

class close_commands_threads : public tab_commands_threads, public ::testing::WithParamInterface<close_case> {};

// A bare member without the enclosing braces, to be joined to other arguments by with_primary.
char const* const primary = R"("event": {"modifier_keys": {"primary": true, "ctrl": true}})";

// Tabs a b c d E, b and d selected, d focused; prompts answered "don't save".
TEST_P(close_commands_threads, closes_what_the_command_names) {
    close_case const& c = GetParam();
    tabs_of("abcdE", {1, 3});
    // Only e is unsaved, so three answers are more than the prompts use up. Answering no closes
    // the tab and drops its change.
    dialogs.answers = {dialog_no, dialog_no, dialog_no};
    // The command reports that it ran in every case, including those with malformed arguments or
    // no group, where it closes nothing. What happened shows only in the tabs left.
    EXPECT_TRUE(run(c.command, c.args.c_str()));
    settle();
    EXPECT_EQ(tabs(), c.left);
}

// The head "group": 0, "index": 1 becomes {"group": 0, "index": 1, "event": {...}}. The head must
// not be empty, or the comma would have nothing before it.
std::string with_primary(char const* head) { return std::string("{") + head + ", " + primary + "}"; }

// The primary modifier spares selected tabs: to the right of b, the plain command closes c, d and
// e, while with the modifier d stays. The unmodified kinds keep e in both forms. In an index list,
// pairs naming a missing group or tab are passed over, so [3, 0] and [0, 9] do no harm and a and e
// close. One malformed pair voids the whole list, and even the valid [0, 0] closes nothing.
INSTANTIATE_TEST_SUITE_P(
    cases, close_commands_threads,
    ::testing::Values(
        close_case{"to_right", "close_to_right_by_index", R"({"group": 0, "index": 1})", {"a", "b"}},
        close_case{"to_right_primary", "close_to_right_by_index",
                   with_primary(R"("group": 0, "index": 1)"), {"a", "b", "d"}},
        close_case{"unmodified_to_right", "close_unmodified_to_right_by_index", R"({"group": 0, "index": 0})",
                   {"a", "e"}},
        close_case{"unmodified_to_right_primary", "close_unmodified_to_right_by_index",
                   with_primary(R"("group": 0, "index": 0)"), {"a", "b", "d", "e"}},
        close_case{"unmodified", "close_unmodified", R"({"group": 0, "index": 0})", {"e"}},
        close_case{"unmodified_primary", "close_unmodified",
                   with_primary(R"("group": 0, "index": 0)"), {"b", "d", "e"}},
        close_case{"by_index", "close_by_index", R"({"group": 0, "index": 2})", {"a", "b", "d", "e"}},
        close_case{"active_group_focused_tab", "close_by_index", R"({"group": -1, "index": -1})",
                   {"a", "b", "c", "e"}},
        close_case{"selected", "close_selected", R"({"group": 0, "index": 1})", {"a", "c", "e"}},
        close_case{"unselected", "close_unselected", R"({"group": 0, "index": 1})", {"b", "d"}},
        close_case{"others", "close_others_by_index", R"({"group": 0, "index": 3})", {"d"}},
        close_case{"by_indices", "close_by_indices", R"({"indices": [[0, 0], [0, 4], [3, 0], [0, 9]]})",
                   {"b", "c", "d"}},
        close_case{"by_indices_malformed", "close_by_indices", R"({"indices": [[0, 0], [0, "1"]]})",
                   {"a", "b", "c", "d", "e"}},
        close_case{"by_indices_short_pair", "close_by_indices", R"({"indices": [[0, 0], [0]]})",
                   {"a", "b", "c", "d", "e"}},
        close_case{"without_group", "close_by_index", R"({"index": 0})", {"a", "b", "c", "d", "e"}}),
    [](auto const& info) { return std::string(info.param.name); });

TEST_F(tab_commands_threads, close_offers_follow_the_selection) {
    tabs_of("abcd", {1});
    EXPECT_FALSE(visible("close_selected", R"({"group": 0, "index": 1})")) << "one selected tab";
    EXPECT_TRUE(visible("close_others_by_index", R"({"group": 0, "index": 1})"));
    // Only b is selected. The command is offered at b's index and not at c's, which lies outside
    // the selection.
    EXPECT_FALSE(visible("close_others_by_index", R"({"group": 0, "index": 2})"));
    EXPECT_TRUE(visible("close_to_right_by_index", R"({"group": 0, "index": 2})"));
    EXPECT_FALSE(visible("close_to_right_by_index", R"({"group": 0, "index": 3})")) << "the last tab";
    EXPECT_FALSE(visible("close_unmodified_to_right_by_index", R"({"group": 0, "index": 0})"))
        << "nothing to the right needs a prompt";
    EXPECT_FALSE(enabled("close_unmodified", R"({"group": 0})")) << "no index";
    // Unlike close_by_index, which took -1 as the active group in the cases above, this command is
    // not offered for it.
    EXPECT_FALSE(visible("close_to_right_by_index", R"({"group": -1, "index": 0})")) << "the group must be given";
    // Now b and c are selected. Closing the selected tabs is offered on b but not on a, which is
    // not among them; closing the unselected ones is offered on a.
    group().select_indices({1, 2}, 2);
    EXPECT_TRUE(visible("close_selected", R"({"group": 0, "index": 1})"));
    EXPECT_FALSE(visible("close_selected", R"({"group": 0, "index": 0})"));
    EXPECT_TRUE(visible("close_unselected", R"({"group": 0, "index": 0})"));
}

TEST_F(tab_commands_threads, focus_by_index_counts_selected_tabs_only) {
    // The selected tabs are a, c and d with d focused, so the command's indices run 0 for a, 1 for
    // c and 2 for d; 3 is past the end although the strip has a fourth tab.
    tabs_of("abcd", {0, 2, 3});
    EXPECT_FALSE(enabled("focus_by_index", R"({"index": 2})")) << "the third selected tab is focused";
    EXPECT_FALSE(visible("focus_by_index", R"({"index": 3})"));
    EXPECT_FALSE(visible("focus_by_index", R"({})"));
    ASSERT_TRUE(run("focus_by_index", R"({"index": 1})"));
    EXPECT_EQ(leaf_name(window->active_sheet()->file_name()).str(), "c");
    // Focus moves within the selection and leaves the three tabs selected.
    EXPECT_EQ(group().selection_size(), 3u);
    group().select_indices({1}, 1);
    EXPECT_FALSE(visible("focus_by_index", R"({"index": 0})")) << "one selected tab";
}

TEST_F(tab_commands_threads, selecting_by_index_and_the_last_tab) {
    tabs_of("abc", {0});
    // The caption is the name of the tab at that place. Past the last tab it falls back to the
    // command's own name, and the command is hidden.
    EXPECT_EQ(caption("select_by_index", R"({"index": 2})"), "c");
    EXPECT_EQ(caption("select_by_index", R"({"index": 7})"), "Select By Index");
    EXPECT_FALSE(visible("select_by_index", R"({"index": 7})"));
    ASSERT_TRUE(run("select_by_index", R"({"index": 1})"));
    EXPECT_EQ(leaf_name(window->active_sheet()->file_name()).str(), "b");
    ASSERT_TRUE(run("select_last_tab"));
    EXPECT_EQ(leaf_name(window->active_sheet()->file_name()).str(), "c");
    // Selecting by command replaces the selection, so a single tab remains selected.
    EXPECT_EQ(group().selection_size(), 1u);
    ASSERT_TRUE(run("prev_view"));
    EXPECT_EQ(leaf_name(window->active_sheet()->file_name()).str(), "b");
    // From b, extending to the next view adds c to the selection instead of replacing b, which
    // makes two.
    ASSERT_TRUE(run("next_view", R"({"extend": true})"));
    EXPECT_EQ(group().selection_size(), 2u);
}

TEST_F(tab_commands_threads, selection_steps_are_enabled_by_where_the_selection_lies) {
    // b and c are selected with c focused. To the left of c there is a selected tab to drop, to
    // the right none; a and d remain to be added on either side.
    tabs_of("abcd", {1, 2});
    EXPECT_TRUE(enabled("unselect_to_left"));
    EXPECT_FALSE(enabled("unselect_to_right"));
    EXPECT_TRUE(enabled("select_to_left"));
    EXPECT_TRUE(enabled("select_to_right"));
    ASSERT_TRUE(run("unselect_others"));
    EXPECT_EQ(group().selection_size(), 1u);
    EXPECT_FALSE(enabled("unselect_others"));
    // With one selected tab there is no other to move the focus to, so the command reports that it
    // did not run.
    EXPECT_FALSE(run("focus_to_left"));
}

TEST_F(tab_commands_threads, move_to_group_and_focus_group_keep_to_the_layout) {
    // The second group must exist before files are opened into it. tabs_of fills group 0, which is
    // the active one at that point.
    ASSERT_TRUE(window->sheet_list()->set_group_count(2));
    tabs_of("abc", {0, 1, 2});
    window->sheet_list()->set_active_group(1);
    window->open_file(write("x", "x"), 1, 0);
    window->open_file(write("y", "y"), 1, 0);
    // move_to_group takes the active group's selection, so group 0 must be active again for a, b
    // and c to be what moves.
    window->sheet_list()->set_active_group(0);
    // With two groups the valid indices are 0 and 1.
    EXPECT_FALSE(visible("move_to_group", R"({"group": 2})"));
    EXPECT_FALSE(visible("focus_group", R"({"group": 2})"));
    ASSERT_TRUE(run("move_to_group", R"({"group": 0})"));
    EXPECT_EQ(tabs(0), (strings{"a", "b", "c"})) << "the active group";
    // The whole selection moves and lands after the tabs already there, keeping its order.
    ASSERT_TRUE(run("move_to_group", R"({"group": 1})"));
    EXPECT_EQ(tabs(0), strings{});
    EXPECT_EQ(tabs(1), (strings{"x", "y", "a", "b", "c"}));
    // Group 0 has no tabs left by now and can still be made the active one.
    ASSERT_TRUE(run("focus_group", R"({"group": 0})"));
    EXPECT_EQ(window->active_group(), 0);
}

TEST_F(tab_commands_threads, set_layout_hands_its_arguments_to_the_layout_shown_at_once) {
    ASSERT_TRUE(run("set_layout", R"({"cols": [0, 1], "rows": [0, 1], "cells": [[0, 0, 1, 1]]})"));
    // An array is no layout, yet the command passes it on as it came; judging the arguments is
    // left to whoever receives them.
    ASSERT_TRUE(run("set_layout", "[1, 2]"));
    ASSERT_EQ(host.calls.size(), 2u);
    // Only the start is compared, so the check does not depend on how the object's members are
    // ordered when printed.
    EXPECT_EQ(host.calls[0].rfind("set_layout shown {", 0), 0u) << host.calls[0];
    EXPECT_EQ(host.calls[1], "set_layout shown [1, 2]");
}

}  // namespace
