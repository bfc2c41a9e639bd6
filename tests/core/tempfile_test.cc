/*
 * Checks that temporary files and folders have the expected name, place and permissions while
 * their owner object lives, and are gone from disk once it is destroyed. The tests copy the path
 * out of an inner scope, let the scope end, and then probe that path. The TMPDIR test instead runs
 * this same program again as a child process and reads the paths the child prints.
 */
#include "core/tempfile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include "core/file_operations.h"
#include "core/path_functions.h"
#include "core/write_file.h"
#include "tests/support/oracle.h"

namespace {

// lstat looks at a link itself rather than its target, so a dangling link still counts as present.
// Any failure of lstat, as on an empty path, reads as absent.
bool exists(std::string const& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

TEST(tempfile, is_an_open_file_that_goes_away_with_its_owner) {
    std::string path;
    {
        std::unique_ptr<tempfile> file(create_tempfile());
        ASSERT_NE(file, nullptr);
        path = file->path();
        EXPECT_EQ(leaf_name(path).str().substr(0, 8), "corvane.");
        // The prefix takes 8 of the 14 characters, which leaves 6 after it.
        EXPECT_EQ(leaf_name(path).length(), 14u);
        auto* posix = dynamic_cast<posix_tempfile*>(file.get());
        ASSERT_NE(posix, nullptr);
        ASSERT_EQ(write(posix->fd, "abc", 3), 3);
        EXPECT_EQ(std::filesystem::file_size(path), 3u);
        struct stat st;
        ASSERT_EQ(stat(path.c_str(), &st), 0);
        // The mask drops the file type bits from st_mode, leaving the permissions: read and write
        // for the owner alone.
        EXPECT_EQ(st.st_mode & 0777, 0600u);
    }
    EXPECT_FALSE(exists(path));
}

TEST(tempdir, removes_its_whole_tree_without_following_links) {
    // Declared outside the inner scope so that it outlives the folder under test; its file shows
    // whether the removal went through a link.
    std::unique_ptr<tempfile> outside(create_tempdir());
    ASSERT_NE(outside, nullptr);
    std::string const kept = std::string(outside->path()) + "/kept";
    ASSERT_TRUE(write_file(kept.c_str(), "k", 1, 0));

    std::string path;
    {
        std::unique_ptr<tempfile> dir(create_tempdir());
        ASSERT_NE(dir, nullptr);
        path = dir->path();
        EXPECT_EQ(path, std::filesystem::canonical(path).string());
        ASSERT_TRUE(create_dir_and_parents((path + "/a/b/c").c_str(), 0700));
        ASSERT_TRUE(write_file((path + "/a/b/c/f").c_str(), "f", 1, 0));
        ASSERT_TRUE(write_file((path + "/.g").c_str(), "g", 1, 0));
        // A removal that followed this link would delete the kept file in the other folder.
        ASSERT_TRUE(create_symlink(outside->path(), (path + "/a/folder_link").c_str()));
        ASSERT_TRUE(create_symlink(kept.c_str(), (path + "/file_link").c_str()));
    }
    EXPECT_FALSE(exists(path));
    EXPECT_TRUE(exists(kept));
}

// TMPDIR is read once per process, so a fresh copy of this program, told
// by CORVANE_TEMPFILE_CHILD to print its paths, runs with the folder set.
TEST(tempfile_child, prints_its_paths) {
    if (!std::getenv("CORVANE_TEMPFILE_CHILD")) GTEST_SKIP() << "runs inside tempfile.uses_tmpdir_without_a_trailing_slash";
    std::unique_ptr<tempfile> file(create_tempfile());
    std::unique_ptr<tempfile> dir(create_tempdir());
    // A failed creation prints an empty path, which then fails the parent's folder and prefix
    // checks.
    std::printf("file:%s\ndir:%s\n", file ? file->path() : "", dir ? dir->path() : "");
}

TEST(tempfile, uses_tmpdir_without_a_trailing_slash) {
    std::unique_ptr<tempfile> parent(create_tempdir());
    ASSERT_NE(parent, nullptr);
    std::string const folder = std::string(parent->path()) + "/tmp dir";
    ASSERT_TRUE(create_dir(folder.c_str(), 0700));

    test_support::command_output const output = test_support::run_command(
        {"env", "CORVANE_TEMPFILE_CHILD=1", "TMPDIR=" + folder, this_executable_path(),
         "--gtest_filter=tempfile_child.prints_its_paths"});
    ASSERT_EQ(output.exit_status, 0) << output.out;
    std::istringstream lines(output.out);
    std::string file, dir;
    for (std::string line; std::getline(lines, line);) {
        // rfind from position 0 matches only at the start of the line, so the test framework's own
        // output is skipped.
        if (line.rfind("file:", 0) == 0) file = line.substr(5);
        if (line.rfind("dir:", 0) == 0) dir = line.substr(4);
    }
    EXPECT_EQ(branch_path(file).str(), folder) << output.out;
    EXPECT_EQ(branch_path(dir).str(), folder) << output.out;
    EXPECT_EQ(leaf_name(file).str().substr(0, 8), "corvane.");
    EXPECT_EQ(leaf_name(dir).str().substr(0, 8), "corvane.");
    // The child's objects removed themselves when it ended.
    EXPECT_FALSE(exists(file));
    EXPECT_FALSE(exists(dir));
}

}  // namespace
