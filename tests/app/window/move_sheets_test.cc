// Moving sheets between groups: the order and place they arrive in, the
// selection, a preview sheet becoming a tab, sheets no group holds, and the
// "move_to_group" operations' refusals.

#include <gtest/gtest.h>

#include "app/window/sheets/check_group_invariants.h"
#include "app/window/sheets/sheet_list_group.h"
#include "core/path_functions.h"
#include "tests/app/window/window_fixture.h"

namespace {

using strings = std::vector<std::string>;

// Gives each test a window with two groups and reads the groups back as lists of file names, so a
// test can compare order and selection as plain strings. Most tests end with check(), which looks
// at the whole sheet list and not just at the tabs that moved.
class move_sheets_threads : public window_test::made_window_fixture {
protected:
    void SetUp() override {
        made_window_fixture::SetUp();
        // A skip in the base SetUp returns only from that function, so this one has to stop by
        // itself before it uses the window.
        if (IsSkipped()) return;
        ASSERT_TRUE(window->sheet_list()->set_group_count(2));
    }
    sheet_list::group& group(int g) { return *window->sheet_list()->group_at(g); }
    // Leaves group g active, which is why tests set group 0 active again before they move
    // anything. The file's text is its own name. The returned SP lets a test go on holding a sheet
    // after closing it.
    SP<sheet> open(char const* name, int g) {
        window->sheet_list()->set_active_group(g);
        sheet* s = window->open_file(write(name, name), g, open_force_group);
        return SP<sheet>(s);
    }
    strings tabs(int g) {
        strings out;
        for (SP<sheet> const& s : group(g).tabs()) out.push_back(leaf_name(s->file_name()).str());
        return out;
    }
    strings selected(int g) {
        strings out;
        for (SP<sheet> const& s : group(g).selected_sheets(false)) out.push_back(leaf_name(s->file_name()).str());
        return out;
    }
    // The checker returns its complaint as text, so an empty string means that no invariant is
    // broken and a failure prints the reason.
    void check() { EXPECT_EQ(check_sheet_list_invariants(*window->sheet_list()), ""); }
};

TEST_F(move_sheets_threads, the_list_arrives_in_its_order_at_the_tab_index_and_selected) {
    SP<sheet> a = open("A", 0), b = open("B", 0), c = open("C", 0);
    open("X", 1);
    open("Y", 1);
    window->sheet_list()->set_active_group(0);
    // Index 1 keeps X at 0, puts A, B and C at 1 to 3 and pushes Y from 1 to 4.
    window->move_sheets(1, {a, b, c}, 1, true);
    EXPECT_EQ(tabs(0), strings{});
    EXPECT_EQ(tabs(1), (strings{"X", "A", "B", "C", "Y"}));
    EXPECT_EQ(selected(1), (strings{"A", "B", "C"}));
    check();
}

TEST_F(move_sheets_threads, without_select_the_target_s_selection_stays) {
    SP<sheet> a = open("A", 0);
    open("B", 0);
    open("X", 1);
    open("Y", 1);
    // An index of -1 appends. Y stays selected because it was opened last in group 1.
    window->move_sheets(1, {a}, -1, false);
    EXPECT_EQ(tabs(1), (strings{"X", "Y", "A"}));
    EXPECT_EQ(selected(1), strings{"Y"});
    check();
}

TEST_F(move_sheets_threads, within_a_group_an_index_past_the_rest_places_them_at_the_end) {
    SP<sheet> a = open("A", 0), b = open("B", 0);
    open("C", 0);
    // Once B and A are taken out only C remains, so 7 lies past the end. They land in the order of
    // the list, B before A, and not in their old tab order.
    window->move_sheets(0, {b, a}, 7, true);
    EXPECT_EQ(tabs(0), (strings{"C", "B", "A"}));
    check();
}

TEST_F(move_sheets_threads, a_preview_sheet_arrives_as_a_regular_tab_and_a_closed_sheet_is_skipped) {
    SP<sheet> a = open("A", 0);
    SP<sheet> gone = open("G", 0);
    window->sheet_list()->close_sheet(gone.get(), remove_notify);
    open("X", 1);
    window->sheet_list()->set_active_group(0);
    SP<sheet> const preview(window->open_file(write("P", "p"), 0, open_transient));
    ASSERT_EQ(group(0).transient_sheet(), preview.get());
    ASSERT_NE(preview, nullptr);
    // The closed sheet takes up no place in the target: P lands at 0 and A directly after it at 1.
    window->move_sheets(1, {preview, gone, a}, 0, true);
    EXPECT_EQ(group(0).transient_sheet(), nullptr);
    EXPECT_EQ(tabs(1), (strings{"P", "A", "X"}));
    EXPECT_EQ(group(1).transient_sheet(), nullptr);
    check();
}

TEST_F(move_sheets_threads, move_to_group_refuses_the_active_group_and_groups_outside_the_layout) {
    open("A", 0);
    open("B", 0);
    window->sheet_list()->set_active_group(0);
    // Group 0 is the active one, and with two groups -1 and 2 are just outside the valid range of
    // 0 to 1.
    for (int g : {0, -1, 2}) {
        window->move_selected_sheets_to_group(g);
        window->move_active_sheet_to_group(g);
        EXPECT_EQ(tabs(0), (strings{"A", "B"})) << g;
    }
    window->move_active_sheet_to_group(1);
    EXPECT_EQ(tabs(0), strings{"A"});
    EXPECT_EQ(tabs(1), strings{"B"});
    EXPECT_EQ(selected(1), strings{"B"});
    check();
}

TEST_F(move_sheets_threads, move_to_group_takes_every_selected_sheet_to_the_end_of_the_target) {
    open("A", 0);
    open("B", 0);
    open("C", 0);
    open("X", 1);
    window->sheet_list()->set_active_group(0);
    // C is already selected because it was opened last. This call adds A and keeps C, so the
    // selection has a gap at B.
    group(0).select(0, true, 0);
    ASSERT_EQ(selected(0), (strings{"A", "C"}));
    window->move_selected_sheets_to_group(1);
    EXPECT_EQ(tabs(0), strings{"B"});
    EXPECT_EQ(tabs(1), (strings{"X", "A", "C"}));
    EXPECT_EQ(selected(1), (strings{"A", "C"}));
    check();
}

}  // namespace
