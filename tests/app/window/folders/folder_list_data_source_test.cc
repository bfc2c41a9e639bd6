/*
 * Runs a folder list, its data source and a flattened tree over it as one chain, and checks what
 * reaches the table at the far end. Changes to the list come out as row notices in the recorder,
 * while selections and drags go in through the tree and are read back from the section or the
 * list. Without folder contents, row 0 is the header and folder i sits at row i + 1. The recorder
 * keeps its lines until they are taken, so a test empties it before the step it wants to look at.
 */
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
    // Leaves the log empty, so the next expectation sees only the notices that came after this
    // call.
    strings take() { return std::exchange(heard, {}); }
    strings heard;
};

struct folder_section_test : ::testing::Test {
    folder_section_test() { table.set_subscriber(&heard); }
    // The body of the destructor runs before the members go, so the list is still whole when its
    // consistency check runs after each test.
    ~folder_section_test() override { EXPECT_EQ(check_folder_list(*list), ""); }

    folder_list_data_source& section() { return *list->data_source(); }
    // Builds the controls through the tree, as a table would. A row whose control is not a label
    // gives "?", so it shows up as a mismatch instead of crashing the test.
    strings row_texts() {
        strings texts;
        for (int row = 0; row < table.row_count(); ++row) {
            SP<control> c = table.create_row_control(row);
            auto* label = dynamic_cast<label_control*>(c.get());
            texts.push_back(label ? label->text() : "?");
        }
        return texts;
    }

    // The order of these three matters: the tree is built from the list's data source, and members
    // are destroyed in reverse, so the tree goes first, then the subscriber it was given, then the
    // list.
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
    // Folder 0 arrives at row 1 because the header already holds row 0.
    EXPECT_EQ(heard.take(), (strings{"inserted 1 1", "inserted 2 1"}));
    EXPECT_EQ(row_texts(), (strings{"Folders", "alpha", "Named"}));
    list->add_folder("/w/gamma");
    list->remove_folder("/w/alpha");
    EXPECT_EQ(heard.take(), (strings{"inserted 3 1", "removed 1 1"}));
    EXPECT_EQ(row_texts(), (strings{"Folders", "Named", "gamma"}));
    // The lookup accepts a trailing slash. With alpha gone, gamma is folder 1 and therefore row 2;
    // a path that is not listed gives -1.
    EXPECT_EQ(section().row_of_path("/w/gamma/"), 2);
    EXPECT_EQ(section().row_of_path("/w/alpha"), -1);
    list->remove_all_folders();
    // Emptying the list is told as one notice covering both rows, not one per folder, and the
    // header stays.
    EXPECT_EQ(heard.take(), (strings{"removed 1 2"}));
    EXPECT_EQ(table.row_count(), 1);
}

TEST_F(folder_section_test, the_selection_stays_on_its_folders) {
    for (char const* p : {"/a", "/b", "/c"}) list->add_folder(p);
    // Throws away the three insert notices so that the later check sees the selection's notices
    // alone.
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
    // Removing row 1 moves the selected folders /b and /c from rows 2 and 3 to 1 and 2, and the
    // current row moves with /b.
    EXPECT_EQ(section().selected_rows(), (rows{1, 2}));
    EXPECT_EQ(section().current_row(), 1);
    list->remove_folder("/b");
    // The removed folder was itself selected and current; only /c stays selected, now one row
    // higher.
    EXPECT_EQ(section().selected_rows(), (rows{1}));
    table.select_row(0, 0);  // the header row selects nothing
    // There is no row 9, and asking for it must leave the selection as it was, not clear it.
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
    // The three selected sheets give two rows: /b is row 2 and /c is row 3, while /a/file.c lies
    // inside a folder and matches none. The current row follows the active sheet, /c.
    EXPECT_EQ(section().selected_rows(), (rows{2, 3}));
    EXPECT_EQ(section().current_row(), 3);

    table.select_row(1, 0);  // the user's own choice disarms it
    section().sync_selection_to_sheets();
    // This sync is skipped because of the user's choice, so row 1 stays selected.
    EXPECT_EQ(section().selected_rows(), (rows{1}));
    section().sync_selection_to_sheets();  // armed again by the call before
    EXPECT_EQ(section().selected_rows(), (rows{2, 3}));
    // The sheets belong to this test, while the section lives on until the fixture is torn down,
    // so they are detached here.
    section().set_sheet_list(nullptr);
}

TEST_F(folder_section_test, the_window_sets_rows_and_the_current_one) {
    for (char const* p : {"/a", "/b", "/c"}) list->add_folder(p);
    // Row 0 is the header and row 7 is past the end; both are dropped from the set without
    // spoiling rows 1 and 3.
    section().set_selected_rows({1, 3, 0, 7}, 3);
    EXPECT_EQ(section().selected_rows(), (rows{1, 3}));
    EXPECT_EQ(section().current_row(), 3);
    // With -1 for the current row, the selected row 2 becomes current.
    section().set_selected_rows({2}, -1);
    EXPECT_EQ(section().current_row(), 2);
}

// A folder whose contents are two rows, open from the start.
struct two_row_folder final : ref_counted, tree_node_data_source {
    two_row_folder() { expanded = true; }
    int child_count() const override { return 2; }
};

struct recording_contents final : folder_contents {
    folder_node make_folder_node(folder_list const&, int) override {
        SP<two_row_folder> made(new two_row_folder);
        // Gives the node as a plain pointer together with a counted reference, since the local
        // reference ends with this function.
        return {made.get(), made};
    }
    void folder_going(tree_node_data_source*) override {}
    // The numbers are folder indexes, not table rows.
    void folder_moved(int from, int to) override { moves.push_back(std::to_string(from) + ">" + std::to_string(to)); }
    strings moves;
};

value dragged_type(char const* type) {
    value data;
    data.set_object()["type"] = value(std::string(type));
    return data;
}

strings folder_names(folder_list const& list) { return list.display_names(); }

// A whole drag through the tree, as the table drives it.
void drag_and_drop(flattened_tree_data_source& table, int from_row, int to_row) {
    // Creating the data is what begins the drag, so it has to come before the drop, and the same
    // payload is handed back to the drop.
    value const data = table.create_drag_data(from_row);
    table.drag_row_moved();
    table.drop(to_row, data);
    table.drag_finished(0);
}

TEST_F(folder_section_test, dragging_a_folder_row_reorders_the_list_with_one_change) {
    // Rows count the header, so row 1 is folder 0. A drag downwards lands after the target folder
    // and a drag upwards lands before it: 1 to 3 gives b, c, a, and 3 to 1 gives c, a, b.
    struct drag_case {
        int from_row;
        int to_row;
        strings order;
        int changes;
    } const cases[] = {
        {1, 3, {"b", "c", "a"}, 1},  // the first one to the end
        {3, 1, {"c", "a", "b"}, 1},  // the last one to the top
        {1, 2, {"b", "a", "c"}, 1},
        {2, 2, {"a", "b", "c"}, 0},  // onto its own place
    };
    for (drag_case const& k : cases) {
        list->remove_all_folders();
        for (char const* p : {"/w/a", "/w/b", "/w/c"}) list->add_folder(p);
        int changes = 0;
        auto const id = list->add_change_callback([&changes] { ++changes; });
        heard.take();
        drag_and_drop(table, k.from_row, k.to_row);
        // The callback refers to this round's counter, so it must be gone before the counter is.
        list->remove_change_callback(id);
        EXPECT_EQ(folder_names(*list), k.order) << k.from_row << " to " << k.to_row;
        EXPECT_EQ(changes, k.changes) << k.from_row << " to " << k.to_row;
        EXPECT_EQ(row_texts(), (strings{"Folders", k.order[0], k.order[1], k.order[2]}));
        // The written entries follow the new order.
        value const saved = list->save_folders("/w");
        ASSERT_EQ(saved.as_array().size(), 3u);
        std::string first;
        // Saved against /w, the path of /w/b is just "b", so it can be compared with the display
        // name.
        saved.as_array()[0].get_member("path", &first);
        EXPECT_EQ(first, k.order[0]);
    }
}

TEST_F(folder_section_test, an_open_folder_closes_while_dragged_and_opens_where_it_lands) {
    recording_contents contents;
    // Set before the folders are added, so that their nodes come from these contents.
    section().set_folder_contents(&contents);
    for (char const* p : {"/w/a", "/w/b", "/w/c"}) list->add_folder(p);
    // Rows: header, a (+2), b (+2), c (+2).
    ASSERT_EQ(table.row_count(), 10);
    heard.take();
    value const data = table.create_drag_data(4);  // b's own row
    // Starting the drag closes b: its own row 4 is redrawn and its two content rows, 5 and 6, go
    // away.
    EXPECT_EQ(heard.take(), (strings{"changed 4 1", "removed 5 2"}));
    EXPECT_FALSE(section().child(1)->expanded);
    table.drag_row_moved();
    table.drop(7, data);  // onto c's own row: b goes after c
    table.drag_finished(0);
    EXPECT_EQ(folder_names(*list), (strings{"a", "c", "b"}));
    EXPECT_EQ(contents.moves, (strings{"1>2"}));
    EXPECT_TRUE(section().child(2)->expanded);
    EXPECT_TRUE(section().child(0)->expanded);
    // One header and three open folders of three rows each make 10 again.
    EXPECT_EQ(table.row_count(), 10);

    // A cancelled drag opens the folder again where it was.
    table.create_drag_data(1);
    EXPECT_FALSE(section().child(0)->expanded);
    table.drag_cancelled();
    EXPECT_TRUE(section().child(0)->expanded);
    EXPECT_EQ(folder_names(*list), (strings{"a", "c", "b"}));
    // The folders go while their contents object is still attached; then the section lets go of
    // it, because it is a local of this test.
    list->remove_all_folders();
    section().set_folder_contents(nullptr);
}

TEST_F(folder_section_test, drops_of_other_types_or_without_a_drag_change_nothing) {
    for (char const* p : {"/w/a", "/w/b", "/w/c"}) list->add_folder(p);
    int changes = 0;
    auto const id = list->add_change_callback([&changes] { ++changes; });
    EXPECT_FALSE(section().accepts_drop(dragged_type("corvane_text/open_file")));
    EXPECT_FALSE(section().accepts_drop(value()));
    // The type alone decides here: this payload has no path and is still accepted.
    EXPECT_TRUE(section().accepts_drop(dragged_type(catalogue_dir_drag_type)));
    // Dropped on the section with no drag of its own begun.
    value from_outside = dragged_type(catalogue_dir_drag_type);
    from_outside.as_object()["path"] = value(std::string("/w/a"));
    // The type and the path are both good, but no drag was begun, so nothing may move.
    section().drop(2, from_outside);
    // A drag begun, then a payload of another type or another folder.
    value const data = table.create_drag_data(1);
    table.drag_row_moved();
    section().drop(2, dragged_type("text/uri-list"));
    value other = dragged_type(catalogue_dir_drag_type);
    other.as_object()["path"] = value(std::string("/w/b"));
    // The drag under way is of /w/a, so a payload naming /w/b does not match it and is ignored.
    section().drop(2, other);
    table.drag_finished(0);
    // The header row starts no drag.
    EXPECT_TRUE(table.create_drag_data(0).is_null());
    list->remove_change_callback(id);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(folder_names(*list), (strings{"a", "b", "c"}));
}

}  // namespace
