/*
 * Checks which merge client executable is chosen and which preferences file goes with it, using a
 * temporary folder tree laid out like an installation. Each test starts with an empty editor/bin
 * and an empty system folder, then adds files or folders one at a time and asks again, so each
 * answer differs from the last by one known cause. The tests that change environment variables put
 * the old values back at their end, since these are shared by the whole process.
 */
#include "vcs/merge_locator.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "core/tempfile.h"

namespace {

namespace fs = std::filesystem;

class merge_locator : public testing::Test {
protected:
    void SetUp() override {
        dir.reset(create_tempdir());
        ASSERT_TRUE(dir);
        // Answers are compared as strings, so the root is made canonical once and every expected
        // path is built from it.
        root = fs::canonical(dir->path()).string();
        fs::create_directories(root + "/editor/bin");
        fs::create_directories(root + "/opt/corvane_merge");
    }
    void touch(std::string const& relative) {
        fs::create_directories(fs::path(root + "/" + relative).parent_path());
        std::ofstream(root + "/" + relative) << "#!/bin/sh\n";
    }
    std::string path(std::string const& relative) const { return root + "/" + relative; }
    std::string locate() const { return locate_merge_executable(path("editor/bin"), path("opt/corvane_merge/corvane_merge")); }

    std::unique_ptr<tempfile> dir;
    std::string root;
};

TEST_F(merge_locator, the_client_beside_the_installation_comes_before_the_system_one) {
    EXPECT_EQ(locate(), "");
    touch("opt/corvane_merge/corvane_merge");
    EXPECT_EQ(locate(), path("opt/corvane_merge/corvane_merge"));
    touch("editor/corvane_merge/corvane_merge");
    EXPECT_EQ(locate(), path("editor/corvane_merge/corvane_merge"));
}

// Existence alone is not enough: both candidate paths exist here, but as directories, and the
// answer stays empty.
TEST_F(merge_locator, a_folder_at_a_candidate_path_is_not_the_client) {
    fs::create_directories(path("editor/corvane_merge/corvane_merge"));
    fs::create_directories(path("opt/corvane_merge/corvane_merge"));
    EXPECT_EQ(locate(), "");
}

TEST_F(merge_locator, nothing_on_the_path_is_taken) {
    touch("onpath/corvane_merge");
    // Made executable so that a PATH search would find it; the empty answer then shows that PATH
    // is not consulted.
    fs::permissions(path("onpath/corvane_merge"), fs::perms::owner_all);
    std::string const old_path = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", path("onpath").c_str(), 1);
    EXPECT_EQ(locate(), "");
    setenv("PATH", old_path.c_str(), 1);
}

TEST_F(merge_locator, preferences_live_in_a_portable_data_folder_else_the_user_folder) {
    std::string const old_home = std::getenv("HOME") ? std::getenv("HOME") : "";
    std::string const old_xdg = std::getenv("XDG_CONFIG_HOME") ? std::getenv("XDG_CONFIG_HOME") : "";
    setenv("HOME", path("home").c_str(), 1);
    setenv("XDG_CONFIG_HOME", path("home/.config").c_str(), 1);
    std::string const executable = path("client/corvane_merge");
    std::string const settings = "/Packages/User/Preferences.corvane-settings";
    EXPECT_EQ(locate_merge_preferences(executable), path("home/.config/corvane-merge") + settings);
    // An empty executable path still gives the per-user file.
    EXPECT_EQ(locate_merge_preferences(""), path("home/.config/corvane-merge") + settings);
    // The folders are created in rising order of preference, so each new one must win over those
    // already there.
    fs::create_directories(path("home/.Corvane Merge"));
    EXPECT_EQ(locate_merge_preferences(executable), path("home/.Corvane Merge") + settings);
    fs::create_directories(path("client/Data"));
    EXPECT_EQ(locate_merge_preferences(executable), path("client/Data") + settings);
    setenv("HOME", old_home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", old_xdg.c_str(), 1);
}

}  // namespace
