// The folder rows' context menu: every package's "Side Bar.corvane-menu"
// merged, the mount point's items only on a folder's own row, and the
// rows' paths in every "paths", "files" and "dirs" argument.

#include "app/side_bar/side_bar_menu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "catalogue/mounted_resource_loader.h"
#include "core/default_file_system.h"
#include "core/json_writer.h"
#include "core/string_buffer.h"
#include "tests/catalogue/resource_test_support.h"

namespace {

using resource_test::package_tree;
using resource_test::requester;

// Menus are compared as whole JSON texts. The writer puts keys in alphabetical order, so the
// expected strings start with "args" even where the menu file starts with "id".
std::string json(value const& v) {
    string_buffer out;
    write_value(v, &out);
    return out.str();
}

class side_bar_menu_threads : public testing::Test {
protected:
    // Both packages have an item with the id "open". The User one brings just a caption, which
    // should be merged into the Default item rather than become an item of its own.
    void SetUp() override {
        ASSERT_TRUE(tree.ok());
        tree.write("Packages/Default/Side Bar.corvane-menu",
                   R"([{"id": "open", "command": "open_terminal", "args": {"dirs": []}},
                       {"command": "delete_file", "args": {"files": [], "nested": {"paths": []}}}])");
        tree.write("Packages/User/Side Bar.corvane-menu", R"([{"id": "open", "caption": "Terminal"}])");
        tree.write("Packages/Default/Side Bar Mount Point.corvane-menu",
                   R"([{"command": "remove_folder", "args": {"dirs": []}}])");
        tree.write("Packages/Default/Tab Sidebar Context.corvane-menu",
                   R"([{"command": "close_by_index", "args": {"group": -1, "index": -1}},
                       {"children": [{"command": "close_deleted_files", "args": {"group": -1}}]}])");
        ASSERT_TRUE(main.mount(&loader, {mount_spec{"Packages/", tree.path("Packages"), {}}}));
    }

    // The file system takes a pointer to the queue in main, and the loader takes one to the file
    // system, so this order of declaration has to stay.
    package_tree tree;
    requester main;
    default_file_system file_system{&main.queue, 1};
    mounted_resource_loader loader{".corvane-package", &file_system, detect_path_functions};
};

TEST_F(side_bar_menu_threads, the_rows_paths_fill_every_argument_and_a_folder_row_adds_its_items) {
    // The mix of rows shows the sorting: "dirs" receives the folder, "files" the two others, and
    // "paths" all three in row order, even inside a nested object. The quoted name checks that
    // paths are escaped in the output.
    std::vector<side_bar_menu_entry> const rows = {{"/p/a.c", false}, {"/p/src", true}, {"/p/b \"q\".c", false}};
    value menu;
    ASSERT_TRUE(side_bar_menu_value(&loader, rows, false, &menu));
    EXPECT_EQ(json(menu),
              R"([{"args": {"dirs": ["/p/src"]}, "caption": "Terminal", "command": "open_terminal", "id": "open"}, )"
              R"({"args": {"files": ["/p/a.c", "/p/b \"q\".c"], )"
              R"("nested": {"paths": ["/p/a.c", "/p/src", "/p/b \"q\".c"]}}, "command": "delete_file"}])");
    value with_mount;
    ASSERT_TRUE(side_bar_menu_value(&loader, {{"/p", true}}, true, &with_mount));
    ASSERT_EQ(with_mount.kind(), vkARRAY);
    // The two merged items and the one for mount points make 3. The added item is searched for by
    // content, so its position is left open.
    EXPECT_EQ(with_mount.as_array().size(), 3u);
    std::vector<std::string> items;
    for (value const& item : with_mount.as_array()) items.push_back(json(item));
    EXPECT_NE(std::find(items.begin(), items.end(), R"({"args": {"dirs": ["/p"]}, "command": "remove_folder"})"),
              items.end());
}

TEST_F(side_bar_menu_threads, the_open_files_menu_names_the_group_and_tab_at_any_depth) {
    value menu;
    // The -1 values are replaced by group 1 and tab 3. The nested command has no "index" argument
    // and must not gain one.
    ASSERT_TRUE(open_file_menu_value(&loader, 1, 3, &menu));
    EXPECT_EQ(json(menu), R"([{"args": {"group": 1, "index": 3}, "command": "close_by_index"}, )"
                          R"({"children": [{"args": {"group": 1}, "command": "close_deleted_files"}]}])");
}

TEST_F(side_bar_menu_threads, without_the_menu_file_nothing_shows) {
    value menu;
    // A null loader stands in for the absent menu here, and the false result tells the caller that
    // there is nothing to show.
    EXPECT_FALSE(side_bar_menu_value(nullptr, {{"/p/a.c", false}}, false, &menu));
}

}  // namespace
