/*
 * Turns a history of workspace paths into labelled rows and checks them: newest first, each with
 * its workspace path kept beside a label that shows the sibling project where that file exists.
 */
#include "app/window/workspace/project_switcher_entries.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/history_list.h"
#include "core/path_functions.h"
#include "core/write_file.h"
#include "tests/support/temporary_folder.h"

namespace {

TEST(project_switcher_entries, rows_show_the_sibling_project_when_it_exists_in_history_order) {
    test_support::temporary_folder root;
    ASSERT_FALSE(root.path().empty());
    std::string const with_project = root.path() + "/a.corvane-workspace";
    std::string const alone = root.path() + "/b.corvane-workspace";
    std::string const under_home = home_dir() + "/corvane-switcher-test-missing.corvane-workspace";
    std::string const project = root.path() + "/a.corvane-project";
    ASSERT_TRUE(write_file(project.c_str(), "{}", 2, 0));

    history_list history(history_list::remove_duplicates);
    // The loop adds under_home first and with_project last, so they end up as rows 2 and 0.
    for (std::string const& w : {under_home, alone, with_project}) history.add(std::string(w));

    std::vector<project_switcher_entry> const entries = project_switcher_entries(history);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].label, display_path(project));
    EXPECT_EQ(entries[0].workspace, with_project);
    EXPECT_EQ(entries[1].label, display_path(alone));
    EXPECT_EQ(entries[1].workspace, alone);
    // The home folder is shortened to a tilde in the label only, and the file need not exist to be
    // listed.
    EXPECT_EQ(entries[2].label, "~/corvane-switcher-test-missing.corvane-workspace");
    EXPECT_EQ(entries[2].workspace, under_home);
}

}  // namespace
