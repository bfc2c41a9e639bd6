#include "app/window/folders/folder_list_data_source.h"

#include <gtest/gtest.h>

#include "app/window/folders/folder_list.h"
#include "app/window/sheets/sheet_list_group.h"
#include "tests/app/window/sheets/fake_sheet.h"
#include "tests/support/toolkit/core_ready.h"
#include "ui/label/label_control.h"
#include "ui/rows/flattened_tree_data_source.h"

namespace {

using strings = std::vector<std::string>;
using rows = std::vector<int>;

// The table's side: what it is told, as short lines.
struct recording_table final : table_data_source::subscriber {
    void rows_inserted(int first, int count, bool, value const&) override { add("inserted", first, count); }
    void rows_removed(int first, int count, bool, value const&) override { add("removed", first, count); }
    void rows_changed(int first, int count) override { add("changed", first, count); }
    void reload() override { heard.push_back("reload"); }
    void reveal_row(int, int, int) override {}
    void add(char const* what, int first, int count) {
        heard.push_back(std::string(what) + " " + std::to_string(first) + " " + std::to_string(count));
    }
    strings take() { return std::exchange(heard, {}); }
    strings heard;
};

struct folder_section_test : ::testing::Test {
    folder_section_test() { table.set_subscriber(&heard); }
    ~folder_section_test() override { EXPECT_EQ(check_folder_list(*list), ""); }

    folder_list_data_source& section() { return *list->data_source(); }
    strings row_texts() {
        strings texts;
        for (int row = 0; row < table.row_count(); ++row) {
            SP<control> c = table.create_row_control(row);
            auto* label = dynamic_cast<label_control*>(c.get());
            texts.push_back(label ? label->text() : "?");
        }
        return texts;
    }

    SP<folder_list> list{new folder_list()};
    recording_table heard;
    flattened_tree_data_source table{list->data_source()};
};

TEST_F(folder_section_test, a_header_and_one_row_per_folder_in_order) {
    EXPECT_EQ(row_texts(), (strings{"Folders"}));
    folder_options named;
    named.name = "Named";
    list->add_folder("/w/alpha");
    list->add_folder("/w/beta", named);
    EXPECT_EQ(heard.take(), (strings{"inserted 1 1", "inserted 2 1"}));
    EXPECT_EQ(row_texts(), (strings{"Folders", "alpha", "Named"}));
    list->add_folder("/w/gamma");
    list->remove_folder("/w/alpha");
    EXPECT_EQ(heard.take(), (strings{"inserted 3 1", "removed 1 1"}));
    EXPECT_EQ(row_texts(), (strings{"Folders", "Named", "gamma"}));
    EXPECT_EQ(section().row_of_path("/w/gamma/"), 2);
    EXPECT_EQ(section().row_of_path("/w/alpha"), -1);
    list->remove_all_folders();
    EXPECT_EQ(heard.take(), (strings{"removed 1 2"}));
    EXPECT_EQ(table.row_count(), 1);
}

TEST_F(folder_section_test, the_selection_stays_on_its_folders) {
    for (char const* p : {"/a", "/b", "/c"}) list->add_folder(p);
    heard.take();
    table.select_row(3, 0);
    table.select_row(2, 1);  // toggles another row on
    EXPECT_EQ(section().selected_rows(), (rows{2, 3}));
    EXPECT_EQ(section().current_row(), 2);
    EXPECT_TRUE(table.is_current(2));
    EXPECT_FALSE(table.is_selected(1));
    EXPECT_FALSE(table.is_selected(0));  // the header is never selected
    EXPECT_EQ(heard.take(), (strings{"changed 3 1", "changed 2 1"}));

    list->remove_folder("/a");
    EXPECT_EQ(section().selected_rows(), (rows{1, 2}));
    EXPECT_EQ(section().current_row(), 1);
    list->remove_folder("/b");
    EXPECT_EQ(section().selected_rows(), (rows{1}));
    table.select_row(0, 0);  // the header row selects nothing
    table.select_row(9, 0);
    EXPECT_EQ(section().selected_rows(), (rows{1}));
}

TEST_F(folder_section_test, it_follows_the_sheets_until_the_user_selects) {
    SP<sheet_list> sheets(new sheet_list(nullptr, nullptr));
    sheets->set_group_count(1);
    for (char const* p : {"/a", "/b", "/c"}) list->add_folder(p);
    // The flat section shows only folders, so only a sheet of a folder's own
    // path has a row.
    int64_t tab = 0;
    for (char const* f : {"/b", "/a/file.c", "/c"})
        sheets->group_at(0)->insert_sheet(SP<sheet>(new sheets_test::fake_sheet(f, f)), false, tab++, false);
    sheets->group_at(0)->select_indices({0, 1, 2}, 2);
    section().set_sheet_list(sheets);
    ASSERT_EQ(sheets->active_sheet()->file_name(), "/c");

    section().sync_selection_to_sheets();
    EXPECT_EQ(section().selected_rows(), (rows{2, 3}));
    EXPECT_EQ(section().current_row(), 3);

    table.select_row(1, 0);  // the user's own choice disarms it
    section().sync_selection_to_sheets();
    EXPECT_EQ(section().selected_rows(), (rows{1}));
    section().sync_selection_to_sheets();  // armed again by the call before
    EXPECT_EQ(section().selected_rows(), (rows{2, 3}));
    section().set_sheet_list(nullptr);
}

TEST_F(folder_section_test, the_window_sets_rows_and_the_current_one) {
    for (char const* p : {"/a", "/b", "/c"}) list->add_folder(p);
    section().set_selected_rows({1, 3, 0, 7}, 3);
    EXPECT_EQ(section().selected_rows(), (rows{1, 3}));
    EXPECT_EQ(section().current_row(), 3);
    section().set_selected_rows({2}, -1);
    EXPECT_EQ(section().current_row(), 2);
}

}  // namespace
