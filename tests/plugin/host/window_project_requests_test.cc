// A window's folders, project file and project data as plug-ins read and
// replace them: the folders in the list's order, the project data read
// from the file, and new data applied to the folders and written back.

#include "plugin/host/window_project_requests.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/window/folders/folder_list.h"
#include "tests/plugin/host/plugin_window_fixture.h"
#include "tests/support/json_values.h"

namespace {

using strings = std::vector<std::string>;

class window_project_requests_threads : public host_testing::plugin_window_fixture {
protected:
    std::string make_folder(std::string const& name) {
        std::string const path = folder.path() + "/" + name;
        std::filesystem::create_directories(path);
        return path;
    }
};

TEST_F(window_project_requests_threads, folders_come_in_the_lists_order) {
    EXPECT_EQ(api_window_folders(id), strings{});
    std::string const b = make_folder("b"), a = make_folder("a");
    ASSERT_TRUE(window->folder_list()->add_folder(b));
    ASSERT_TRUE(window->folder_list()->add_folder(a));
    EXPECT_EQ(api_window_folders(id), (strings{b, a}));
}

TEST_F(window_project_requests_threads, project_data_is_read_and_replaced_through_the_file) {
    EXPECT_EQ(api_window_project_file_name(id), "");
    EXPECT_EQ(api_window_workspace_file_name(id), "");
    make_folder("sub");
    std::string const project = write("p.corvane-project", R"({"folders": [{"path": "sub"}], "note": 1})");
    window->set_project_path(project);
    drain();
    EXPECT_EQ(api_window_project_file_name(id), project);
    EXPECT_EQ(api_window_get_project_data(id), test_support::json(R"({"folders": [{"path": "sub"}], "note": 1})"));
    EXPECT_EQ(api_window_folders(id), strings{folder.path() + "/sub"});
    value const replaced = test_support::json(R"({"folders": [{"path": "."}], "note": "two"})");
    EXPECT_EQ(api_window_set_project_data(id, replaced), 0);
    drain();
    EXPECT_EQ(api_window_get_project_data(id), replaced);
    EXPECT_EQ(api_window_folders(id), strings{folder.path()});
    // Written: the file reads back as the new data.
    EXPECT_EQ(test_support::json(read_back("p.corvane-project").c_str()), replaced);
}

}  // namespace
