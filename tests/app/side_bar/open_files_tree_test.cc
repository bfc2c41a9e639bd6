// The side bar's open files over a real sheet model: the group headings as
// the group count changes, the rows' labels, and the clicks that select
// and close tabs.

#include "app/side_bar/open_files_tree.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/side_bar/side_bar_vcs_row.h"
#include "app/window/sheets/sheet_list_group.h"
#include "platform/interfaces/input_event.h"
#include "platform/interfaces/key_codes.h"
#include "tests/app/window/sheets/fake_sheet.h"
#include "tests/support/pinned_fonts.h"
#include "ui/label/label_control.h"
#include "ui/rows/flattened_tree_data_source.h"

namespace {

using sheets_test::fake_sheet;

input_event click(int button, uint32_t modifiers = 0) {
    input_event e;
    e.kind = mouse_button;
    e.data.mouse_button.button = button;
    e.data.mouse_button.clicks = 1;
    e.data.mouse_button.modifiers = modifiers;
    return e;
}

// The list is declared before the tree and the tree before the model, so each is destroyed after
// the object built on its plain pointer.
class open_files_tree_threads : public testing::Test {
protected:
    void SetUp() override {
        // The rows measure their names in real fonts.
        SKIP_WITHOUT_PINNED_FONTS();
        list->set_group_count(1);
        // The sheets are added with position -1 and end up in the order of the names, so a.c to
        // d.c are tabs 0 to 3 and, below the heading, rows 1 to 4.
        for (char const* name : {"a.c", "b.c", "c.c", "d.c"}) {
            SP<sheet> s(new fake_sheet(name, std::string("/p/") + name));
            list->group_at(0)->insert_sheet(s, true, -1, false);
        }
        // The callback records the sheet and removes nothing. After a middle click the tab is
        // therefore still in its group, and the tests can look at the selection as the click left
        // it.
        tree = std::make_unique<open_files_tree>(list.get(), nullptr, [this](sheet* s) { closed.push_back(s); });
        model = SP<flattened_tree_data_source>(new flattened_tree_data_source(tree.get()));
    }
    void TearDown() override {
        // TearDown also runs when SetUp skipped the test for lack of fonts, and then the tree was
        // never made.
        if (tree) tree->set_subscriber(nullptr);
    }

    // Every row's text: headings as they are, sheets' labels indented.
    std::vector<std::string> rows() {
        std::vector<std::string> out;
        for (int row = 0; row < model->row_count(); ++row) {
            // The control is made for this one row and held here while its text is read. One of
            // neither known kind becomes "?", which keeps the rows' positions and shows up in the
            // comparison.
            SP<control> const made = model->create_row_control(row);
            if (auto* entry = dynamic_cast<side_bar_vcs_row*>(made.get())) {
                out.push_back("  " + entry->label()->text());
            } else if (auto* label = dynamic_cast<label_control*>(made.get())) {
                out.push_back(label->text());
            } else {
                out.push_back("?");
            }
        }
        return out;
    }
    // These are tab positions, counted from 0 without the heading: in the first group, as long as
    // every sheet is listed, tab i is shown on row i + 1.
    std::vector<int64_t> selected(int group) {
        std::vector<int64_t> out;
        sheet_list::group* g = list->group_at(group);
        for (int64_t i = 0; i < g->tab_count(); ++i) {
            if (g->is_selected(i)) out.push_back(i);
        }
        return out;
    }

    SP<sheet_list> list{new sheet_list(nullptr, nullptr)};
    std::unique_ptr<open_files_tree> tree;
    SP<flattened_tree_data_source> model;
    std::vector<sheet*> closed;
};

TEST_F(open_files_tree_threads, headings_follow_the_group_count) {
    EXPECT_EQ(rows(), (std::vector<std::string>{"Open Files", "  a.c", "  b.c", "  c.c", "  d.c"}));
    list->set_group_count(2);
    // The tests refresh the tree themselves after changing the groups, before they read the rows
    // again.
    tree->refresh();
    // The second group has no sheets yet still shows its heading. With a single group the heading
    // reads "Open Files" instead of a number.
    EXPECT_EQ(rows(), (std::vector<std::string>{"Group 1", "  a.c", "  b.c", "  c.c", "  d.c", "Group 2"}));
    list->set_group_count(1);
    tree->refresh();
    EXPECT_EQ(rows().front(), "Open Files");
    EXPECT_EQ(tree->group_nodes(), 1);
}

TEST_F(open_files_tree_threads, a_suffix_tells_same_named_sheets_apart) {
    fake_sheet s("main.c", "/p/src/main.c");
    EXPECT_EQ(open_files_tree::row_text(&s), "main.c");
    s.set_label_suffix("src");
    EXPECT_EQ(open_files_tree::row_text(&s), "main.c \u2014 src");
}

TEST_F(open_files_tree_threads, clicks_select_tabs_as_the_strip_does_and_a_middle_click_closes) {
    struct click_case {
        char const* what;
        int row;
        int button;
        uint32_t modifiers;
        std::vector<int64_t> selected;
    };
    // Rows count from the heading (0); each case starts where the last ended.
    click_case const cases[] = {
        {"a click selects alone", 2, 1, 0, {1}},
        {"control adds a tab", 4, 1, key_modifier::ctrl, {1, 3}},
        {"control takes it away again", 4, 1, key_modifier::ctrl, {1}},
        {"a click on the heading does nothing", 0, 1, 0, {1}},
    };
    // The order of the cases counts: the third takes away what the second added. Row 4 is d.c, tab
    // 3, so the selection goes from {1} to {1, 3} and back to {1}.
    for (click_case const& c : cases) {
        SCOPED_TRACE(c.what);
        model->row_event(c.row, click(c.button, c.modifiers));
        EXPECT_EQ(selected(0), c.selected);
    }
    // Row 3 is c.c, tab 2, which is not selected. The middle click reports it for closing and
    // leaves b.c, tab 1, selected.
    model->row_event(3, click(3));
    ASSERT_EQ(closed.size(), 1u);
    EXPECT_EQ(closed[0]->name(), substring("c.c"));
    EXPECT_EQ(selected(0), std::vector<int64_t>{1}) << "an unchanged sheet closes where it is";
}

// A sheet with unsaved text asks before it closes.
class unsaved_sheet final : public fake_sheet {
public:
    using fake_sheet::fake_sheet;
    // This answer is the one difference from the plain fake sheet, so it alone accounts for the
    // different outcome of the middle click.
    bool can_close_without_prompt() override { return false; }
};

TEST_F(open_files_tree_threads, a_middle_click_on_unsaved_text_selects_the_sheet_before_asking) {
    SP<sheet> s(new unsaved_sheet("e.c", "/p/e.c"));
    list->group_at(0)->insert_sheet(s, false, -1, false);
    tree->refresh();
    // The selection is first put on b.c, so that finding tab 4 selected afterwards can be credited
    // to the middle click. The new sheet is the fifth tab: tab 4, row 5.
    model->row_event(2, click(1));
    ASSERT_EQ(selected(0), std::vector<int64_t>{1});
    model->row_event(5, click(3));
    ASSERT_EQ(closed.size(), 1u);
    EXPECT_EQ(closed[0], s.get());
    EXPECT_EQ(selected(0), std::vector<int64_t>{4});
}

// The names of each group's tabs in tab order.
std::vector<std::vector<std::string>> tab_names(sheet_list& list) {
    // A group without tabs still adds an empty list, so positions in the result match group
    // numbers.
    std::vector<std::vector<std::string>> out;
    for (int g = 0; g < list.group_count(); ++g) {
        out.emplace_back();
        for (SP<sheet> const& s : list.group_at(g)->tabs()) out.back().push_back(s->name().str());
    }
    return out;
}

TEST_F(open_files_tree_threads, dragging_a_row_moves_its_sheet_within_and_between_groups) {
    using groups = std::vector<std::vector<std::string>>;
    struct drag_case {
        char const* what;
        int from_row;
        int to_row;
        groups after;
    };
    // Rows: "Group 1" 0, a.c to d.c 1-4, "Group 2" 5, e.c 6; each case
    // starts afresh.
    drag_case const cases[] = {
        {"onto the other group's heading: its first tab", 1, 5, {{"b.c", "c.c", "d.c"}, {"a.c", "e.c"}}},
        {"onto a row below: after it", 1, 6, {{"b.c", "c.c", "d.c"}, {"e.c", "a.c"}}},
        {"up into the first group", 6, 2, {{"a.c", "e.c", "b.c", "c.c", "d.c"}, {}}},
        {"within the group, to its top", 4, 1, {{"d.c", "a.c", "b.c", "c.c"}, {"e.c"}}},
    };
    for (drag_case const& c : cases) {
        SCOPED_TRACE(c.what);
        list->set_group_count(1);
        while (list->group_at(0)->tab_count() > 0) list->group_at(0)->remove_tab(0, 0);
        for (char const* name : {"a.c", "b.c", "c.c", "d.c"})
            list->group_at(0)->insert_sheet(SP<sheet>(new fake_sheet(name, std::string("/p/") + name)), true, -1, false);
        list->set_group_count(2);
        list->group_at(1)->insert_sheet(SP<sheet>(new fake_sheet("e.c", "/p/e.c")), true, -1, false);
        tree->refresh();
        // Two headings and five sheets make 7 rows. The row numbers in the table hold only for
        // this layout, so the case stops here if anything was left over from the one before.
        ASSERT_EQ(model->row_count(), 7);

        // The calls follow the course of a drag: the data is taken from the source row, a move is
        // reported, the drop names the target row, and the end is reported last.
        value const data = model->create_drag_data(c.from_row);
        ASSERT_FALSE(data.is_null());
        model->drag_row_moved();
        model->drop(c.to_row, data);
        model->drag_finished(0);
        EXPECT_EQ(tab_names(*list), c.after);
    }
}

// Converts a position among the listed rows to a tab position in the group, which also counts
// unlisted tabs. With b.c hidden, listed position 1 is c.c, which is tab 2, and position 3, just
// past the last listed row, is tab 4, the end of the group.
TEST_F(open_files_tree_threads, a_drop_lands_among_listed_rows_only) {
    sheet_list::group& g = *list->group_at(0);
    // b.c is unlisted: listed rows are a.c, c.c, d.c.
    g.tab(1)->set_flags(sheet_unlisted);
    struct case_row {
        int64_t listed;
        int64_t tab;
    } const cases[] = {{0, 0}, {1, 2}, {2, 3}, {3, 4}, {9, 3}, {-1, 0}};
    for (case_row const& c : cases) EXPECT_EQ(open_files_tree::tab_of_listed(g, c.listed), c.tab) << c.listed;
    g.tab(1)->set_flags(0);
}

TEST_F(open_files_tree_threads, drops_of_other_types_or_gone_sheets_change_nothing) {
    list->set_group_count(2);
    tree->refresh();
    auto const before = tab_names(*list);
    value other;
    other.set_object()["type"] = value(std::string("corvane_text/catalogue::dir"));
    // A real drag of a.c is under way when the foreign data is dropped, so the drop has to be
    // turned down because of the data itself and must not fall back on the dragged row.
    model->create_drag_data(1);
    model->drag_row_moved();
    model->drop(5, other);
    model->drag_cancelled();
    EXPECT_EQ(tab_names(*list), before);
    // The sheet was closed while it was dragged.
    value const data = model->create_drag_data(2);
    // b.c leaves the group after its drag data was made. The drop has to notice this: b.c must not
    // come back in either group, and no other sheet may move in its place.
    list->group_at(0)->remove_tab(1, 0);
    model->drag_row_moved();
    model->drop(5, data);
    model->drag_finished(0);
    EXPECT_EQ(tab_names(*list), (std::vector<std::vector<std::string>>{{"a.c", "c.c", "d.c"}, {}}));
    EXPECT_TRUE(model->create_drag_data(0).is_null()) << "a heading is not dragged";
}

}  // namespace
