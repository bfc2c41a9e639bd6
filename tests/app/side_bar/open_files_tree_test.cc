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

class open_files_tree_threads : public testing::Test {
protected:
    void SetUp() override {
        // The rows measure their names in real fonts.
        SKIP_WITHOUT_PINNED_FONTS();
        list->set_group_count(1);
        for (char const* name : {"a.c", "b.c", "c.c", "d.c"}) {
            SP<sheet> s(new fake_sheet(name, std::string("/p/") + name));
            list->group_at(0)->insert_sheet(s, true, -1, false);
        }
        tree = std::make_unique<open_files_tree>(list.get(), nullptr, [this](sheet* s) { closed.push_back(s); });
        model = SP<flattened_tree_data_source>(new flattened_tree_data_source(tree.get()));
    }
    void TearDown() override {
        if (tree) tree->set_subscriber(nullptr);
    }

    // Every row's text: headings as they are, sheets' labels indented.
    std::vector<std::string> rows() {
        std::vector<std::string> out;
        for (int row = 0; row < model->row_count(); ++row) {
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
    tree->refresh();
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
    for (click_case const& c : cases) {
        SCOPED_TRACE(c.what);
        model->row_event(c.row, click(c.button, c.modifiers));
        EXPECT_EQ(selected(0), c.selected);
    }
    model->row_event(3, click(3));
    ASSERT_EQ(closed.size(), 1u);
    EXPECT_EQ(closed[0]->name(), substring("c.c"));
    EXPECT_EQ(selected(0), std::vector<int64_t>{1}) << "an unchanged sheet closes where it is";
}

// A sheet with unsaved text asks before it closes.
class unsaved_sheet final : public fake_sheet {
public:
    using fake_sheet::fake_sheet;
    bool can_close_without_prompt() override { return false; }
};

TEST_F(open_files_tree_threads, a_middle_click_on_unsaved_text_selects_the_sheet_before_asking) {
    SP<sheet> s(new unsaved_sheet("e.c", "/p/e.c"));
    list->group_at(0)->insert_sheet(s, false, -1, false);
    tree->refresh();
    model->row_event(2, click(1));
    ASSERT_EQ(selected(0), std::vector<int64_t>{1});
    model->row_event(5, click(3));
    ASSERT_EQ(closed.size(), 1u);
    EXPECT_EQ(closed[0], s.get());
    EXPECT_EQ(selected(0), std::vector<int64_t>{4});
}

}  // namespace
