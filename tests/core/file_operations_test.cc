/*
 * Exercises the file system wrappers on real files, each test in a temporary directory of its own.
 * Results are checked with direct system calls or with std::filesystem, so the wrappers are not
 * judged by their own answers alone. Symbolic links get the most attention: what a recursive
 * delete does with them, how paths through them resolve, and how their targets are read. Tests
 * that change the current directory put it back, since it belongs to the whole process.
 */
#include "core/file_operations.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/memory_arena.h"
#include "core/tempfile.h"
#include "core/write_file.h"

namespace {

class file_operations_test : public ::testing::Test {
protected:
    // A fatal failure here makes the framework skip the test body, so the tests can rely on root
    // being set.
    void SetUp() override {
        dir.reset(create_tempdir());
        ASSERT_NE(dir, nullptr);
        root = dir->path();
    }

    std::string path(char const* name) const { return root + "/" + name; }

    // The assertion returns from this helper only; the calling test is marked as failed but runs
    // on.
    void make_file(char const* name) { ASSERT_TRUE(write_file(path(name).c_str(), "x", 1, 0)) << name; }

    std::unique_ptr<tempfile> dir;
    std::string root;
};

// Uses lstat, so a link counts as existing by itself, whatever its target. The checks on links
// left behind by a delete depend on this.
bool exists(std::string const& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

// Each operation is repeated once its first run has removed its source or taken its name, so the
// second call has to fail.
TEST_F(file_operations_test, single_calls_report_the_system_result) {
    make_file("a");
    EXPECT_TRUE(rename_file(path("a").c_str(), path("b").c_str()));
    EXPECT_FALSE(exists(path("a")));
    EXPECT_FALSE(rename_file(path("a").c_str(), path("c").c_str()));
    EXPECT_TRUE(delete_file(path("b").c_str()));
    EXPECT_FALSE(delete_file(path("b").c_str()));
    EXPECT_TRUE(create_dir(path("d").c_str(), 0700));
    EXPECT_FALSE(create_dir(path("d").c_str(), 0700));
    EXPECT_TRUE(delete_dir(path("d").c_str()));
    EXPECT_FALSE(delete_dir(path("d").c_str()));
    // The target is stored as text and need not exist; nothing here creates it.
    EXPECT_TRUE(create_symlink("target", path("l").c_str()));
    EXPECT_FALSE(create_symlink("target", path("l").c_str()));
}

TEST_F(file_operations_test, create_dir_and_parents_makes_every_missing_level) {
    std::string const deep = path("a/b/c");
    EXPECT_TRUE(create_dir_and_parents(deep.c_str(), 0700));
    struct stat st;
    // The mode must reach the levels made on the way, not just the last one.
    for (char const* level : {"a", "a/b", "a/b/c"}) {
        ASSERT_EQ(stat(path(level).c_str(), &st), 0) << level;
        EXPECT_TRUE(S_ISDIR(st.st_mode));
        EXPECT_EQ(st.st_mode & 0777, 0700u) << level;
    }
    EXPECT_FALSE(create_dir_and_parents(deep.c_str(), 0700));  // already there
    // Here a and a/b are already present, and creating just the last level counts as success.
    EXPECT_TRUE(create_dir_and_parents(path("a/b/x").c_str(), 0700));

    std::string const cwd = get_current_directory();
    // With root as the current directory, a wrongly accepted relative path would show up as
    // root/r, which is checked below.
    set_current_directory(root.c_str());
    EXPECT_FALSE(create_dir_and_parents("r/s", 0700));
    set_current_directory(cwd.c_str());
    EXPECT_FALSE(exists(path("r")));
}

TEST_F(file_operations_test, recursive_delete_removes_the_tree_but_not_what_links_point_to) {
    // A second directory outside the tree, so that following a link during the delete would
    // destroy something the test can see.
    std::unique_ptr<tempfile> outside(create_tempdir());
    ASSERT_NE(outside, nullptr);
    std::string const kept = std::string(outside->path()) + "/kept";
    ASSERT_TRUE(write_file(kept.c_str(), "k", 1, 0));

    ASSERT_TRUE(create_dir_and_parents(path("tree/a/b").c_str(), 0700));
    make_file("tree/f");
    make_file("tree/.hidden");
    make_file("tree/a/b/g");
    // A link to a file is removed like a file, while the file it names stays.
    ASSERT_TRUE(create_symlink(kept.c_str(), path("tree/a/file_link").c_str()));

    EXPECT_TRUE(recurse_delete_dir(path("tree").c_str()));
    EXPECT_FALSE(exists(path("tree")));
    EXPECT_TRUE(exists(kept));

    // A link to a folder is neither entered nor removed, so its folder stays.
    ASSERT_TRUE(create_dir_and_parents(path("tree/a").c_str(), 0700));
    make_file("tree/a/f");
    ASSERT_TRUE(create_symlink(outside->path(), path("tree/a/folder_link").c_str()));
    // The remaining link keeps tree/a from being empty, so neither it nor tree can be removed and
    // the result is false. The ordinary file beside the link is deleted all the same.
    EXPECT_FALSE(recurse_delete_dir(path("tree").c_str()));
    EXPECT_TRUE(exists(path("tree/a/folder_link")));
    EXPECT_FALSE(exists(path("tree/a/f")));
    EXPECT_TRUE(exists(kept));

    // This variant empties the directory but keeps the directory itself; the folder link survives
    // again.
    recurse_delete_dir_contents(root.c_str());
    EXPECT_TRUE(exists(path("tree/a/folder_link")));
    EXPECT_TRUE(exists(root));
}

TEST_F(file_operations_test, resolve_path_agrees_with_the_standard_library) {
    ASSERT_TRUE(create_dir_and_parents(path("real/sub").c_str(), 0700));
    ASSERT_TRUE(create_symlink("real", path("alias").c_str()));
    // Mixes a link, a dot and a dot-dot, all of which must disappear: the result is real/sub under
    // the resolved root.
    std::string const through_link = path("alias/./sub/../sub");
    std::string out;
    ASSERT_TRUE(resolve_path(through_link.c_str(), &out));
    EXPECT_EQ(out, std::filesystem::canonical(through_link).string());
    // root is resolved as well, because the temporary directory may itself lie behind a link.
    EXPECT_EQ(out, std::filesystem::canonical(root).string() + "/real/sub");

    EXPECT_FALSE(resolve_path(path("missing/x").c_str(), &out));
    // On failure the output holds the path as it was given.
    EXPECT_EQ(out, path("missing/x"));
}

TEST_F(file_operations_test, find_symlink_parent_finds_the_nearest_link) {
    ASSERT_TRUE(create_dir_and_parents(path("real/sub").c_str(), 0700));
    ASSERT_TRUE(create_symlink("real", path("alias").c_str()));
    make_file("real/sub/f");

    std::string out;
    EXPECT_TRUE(find_symlink_parent(path("alias/sub/f").c_str(), &out));
    EXPECT_EQ(out, path("alias"));
    // The search starts at the path itself, so a link is its own answer.
    EXPECT_TRUE(find_symlink_parent(path("alias").c_str(), &out));
    EXPECT_EQ(out, path("alias"));
    out = "unchanged";
    EXPECT_FALSE(find_symlink_parent(path("real/sub/f").c_str(), &out));
    // A missing component ends in failure even though alias above it is a link, and the output is
    // left alone.
    EXPECT_FALSE(find_symlink_parent(path("alias/missing/f").c_str(), &out));
    EXPECT_EQ(out, "unchanged");
}

TEST_F(file_operations_test, read_symlink_returns_the_target_text) {
    std::string const long_target = std::string(4095, 'x');  // the longest the system takes
    for (std::string const& target : {std::string("plain"), std::string("../a b/c"), long_target}) {
        std::string const link = path("link");
        // From the second round on the name is taken, and creating a link over it would fail. In
        // the first round this call finds nothing and its result is ignored.
        unlink(link.c_str());
        ASSERT_TRUE(create_symlink(target.c_str(), link.c_str()));
        std::string out;
        ASSERT_TRUE(read_symlink(link.c_str(), &out)) << target.size();
        EXPECT_EQ(out, std::filesystem::read_symlink(link).string());
        EXPECT_EQ(out, target);
    }
    std::string out;
    make_file("file");
    EXPECT_FALSE(read_symlink(path("file").c_str(), &out));
    EXPECT_FALSE(read_symlink(path("missing").c_str(), &out));
}

TEST_F(file_operations_test, current_directory_round_trips) {
    std::string const before = get_current_directory();
    EXPECT_EQ(before, std::filesystem::current_path().string());
    set_current_directory(root.c_str());
    // The system reports the directory with links resolved, so root has to be resolved before
    // comparing.
    EXPECT_EQ(get_current_directory(), std::filesystem::canonical(root).string());
    set_current_directory(path("missing").c_str());  // logs and stays
    EXPECT_EQ(get_current_directory(), std::filesystem::canonical(root).string());
    set_current_directory(before.c_str());
    EXPECT_EQ(get_current_directory(), before);
}

TEST_F(file_operations_test, extended_attributes_are_not_kept) {
    make_file("f");
    memory_arena arena;
    std::vector<xattr> attributes;
    // Reading succeeds with an empty list and writing reports success, while deleting reports
    // failure.
    EXPECT_TRUE(read_xattrs(path("f").c_str(), &arena, &attributes));
    EXPECT_TRUE(attributes.empty());
    EXPECT_TRUE(write_xattr(path("f").c_str(), xattr{"user.x", "1"}));
    EXPECT_FALSE(delete_xattr(path("f").c_str(), "user.x"));
}

}  // namespace
