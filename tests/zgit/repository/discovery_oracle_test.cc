// Where the repository of a folder is, against git rev-parse from the same
// folders, and opening one: its common folder, object format and objects.

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "tests/zgit/files/git_fixture.h"
#include "zgit/files/posix_file_system.h"
#include "zgit/files/walk_dir_tree.h"
#include "zgit/objects/object_type.h"
#include "zgit/repository/discovery.h"
#include "zgit/repository/repository.h"

namespace {

using zgit_test::git_fixture;

struct found_location {
    bool found = false;
    std::string git_dir, common_dir, work_tree;
};

// Resolves links and ".." so that two spellings of one folder compare equal. A path that cannot be
// resolved, for example because it does not exist, comes back unchanged.
std::string canonical(std::string const& path) {
    std::error_code error;
    auto const resolved = std::filesystem::canonical(path, error);
    return error ? path : resolved.string();
}

// Git prints one line for each of the three options in the order given, and the getline calls
// below rely on that order.
found_location git_location(git_fixture const& f, std::string const& start) {
    auto const out = f.git(start, {"rev-parse", "--absolute-git-dir", "--git-common-dir", "--show-toplevel"});
    found_location where;
    // Git also fails when there is a repository but no work tree, which is why bare.git counts as
    // not found.
    if (out.exit_status != 0) return where;
    std::istringstream lines(out.out);
    std::getline(lines, where.git_dir);
    std::getline(lines, where.common_dir);
    std::getline(lines, where.work_tree);
    // Git may give the common folder relative to where it ran. From plain/sub/deeper an answer of
    // "../../.git" is joined to that folder and then reduced to plain/.git.
    if (!where.common_dir.starts_with("/")) where.common_dir = f.path(start) + "/" + where.common_dir;
    where.common_dir = canonical(where.common_dir);
    where.found = !where.work_tree.empty();
    return where;
}

// Goes through the library's steps in order: search upward for the root, resolve that root, then
// read the common folder of the git folder found. A failure in either of the first two leaves
// found false.
found_location our_location(zgit::file_system* fs, std::string const& start) {
    found_location where;
    std::string const root = zgit::find_repository_root(fs, start);
    if (root.empty()) return where;
    auto const location = zgit::resolve_repository(fs, root);
    if (!location) return where;
    where.found = true;
    where.git_dir = location->git_dir;
    where.work_tree = location->work_tree;
    where.common_dir = zgit::read_common_dir(fs, location->git_dir);
    return where;
}

void lay_out_repositories(git_fixture const& f) {
    f.git_ok("", {"init", "-q", "plain"});
    f.mkdir("plain/sub/deeper");
    f.git_ok("", {"init", "-q", "main"});
    f.write("main/file", "x");
    f.git_ok("main", {"add", "file"});
    // The linked work tree below needs a commit to check out. The name and email are given on the
    // command line so that the commit does not depend on a configured user.
    f.git_ok("main", {"-c", "user.name=a", "-c", "user.email=a@b", "commit", "-q", "-m", "one"});
    f.git_ok("main", {"worktree", "add", "-q", f.path("linked")});
    f.mkdir("linked/sub");
    f.git_ok("", {"init", "-q", "modsrc"});
    f.git_ok("modsrc", {"-c", "user.name=a", "-c", "user.email=a@b", "commit", "-q", "--allow-empty", "-m", "m"});
    f.git_ok("", {"init", "-q", "super"});
    // Git versions that restrict the file protocol for submodules would refuse to clone from a
    // local path without this setting.
    f.git_ok("super", {"-c", "protocol.file.allow=always", "submodule", "add", "-q", f.path("modsrc"), "mod"});
    f.git_ok("", {"init", "-q", "--separate-git-dir=" + f.path("sepgit"), "sep"});
    f.git_ok("", {"init", "-q", "cw"});
    f.mkdir("cw/src/inner");
    // The value is relative to the git folder and not to cw, so cw/.git plus ../src gives the work
    // tree cw/src.
    f.git_ok("cw", {"config", "core.worktree", "../src"});
    f.git_ok("", {"init", "-q", "--bare", "bare.git"});
    f.git_ok("", {"init", "-q", "--separate-git-dir=" + f.path("crlfgit"), "crlf"});
    // Replaces the .git file that git wrote by one with a "\r\n" ending, so a reader that kept the
    // "\r" would look for a folder that does not exist.
    f.write("crlf/.git", "gitdir: " + f.path("crlfgit") + "\r\n");
    f.mkdir("rootlink/sub");
    // The file names a folder that exists but is no git folder. Starting in rootlink or in its sub
    // folder must find nothing.
    f.write("rootlink/.git", "gitdir: /\n");
    f.mkdir("nothing/here");
}

TEST(discovery, every_start_folder_resolves_as_git_rev_parse_says) {
    git_fixture f;
    lay_out_repositories(f);
    zgit::posix_file_system fs;
    struct start {
        char const* folder;
        bool expected_found;
    };
    start const starts[] = {
        {"plain", true},  {"plain/sub/deeper", true}, {"linked", true},   {"linked/sub", true},
        {"super/mod", true}, {"super", true},        {"sep", true},      {"cw", true},
        {"cw/src/inner", true}, {"bare.git", false}, {"crlf", true},     {"rootlink", false},
        {"rootlink/sub", false}, {"nothing/here", false},
    };
    for (start const& s : starts) {
        found_location const expected = git_location(f, s.folder);
        found_location const ours = our_location(&fs, f.path(s.folder));
        // Compares git's own answer with the table first, so a layout that git judges differently
        // than planned shows up as such, and not as a mistake of the library.
        EXPECT_EQ(expected.found, s.expected_found) << "git from " << s.folder;
        ASSERT_EQ(ours.found, expected.found) << s.folder;
        if (!ours.found) continue;
        EXPECT_EQ(ours.git_dir, expected.git_dir) << s.folder;
        EXPECT_EQ(ours.common_dir, expected.common_dir) << s.folder;
        EXPECT_EQ(ours.work_tree, expected.work_tree) << s.folder;
    }
}

TEST(discovery, trailing_slashes_empty_paths_and_broken_git_folders) {
    git_fixture f;
    lay_out_repositories(f);
    zgit::posix_file_system fs;
    // The search begins in a subfolder with a trailing slash, yet the root must come back without
    // one.
    EXPECT_EQ(zgit::find_repository_root(&fs, f.path("plain/sub") + "/"), f.path("plain"));
    EXPECT_EQ(zgit::find_repository_root(&fs, ""), "");
    // A .git folder without refs stops the search but is no repository.
    f.mkdir("broken/.git/objects");
    // HEAD, config and objects are all there, so the absence of refs is the one thing that can
    // make resolve_repository refuse the folder.
    f.write("broken/.git/HEAD", "ref: refs/heads/main\n");
    f.write("broken/.git/config", "");
    EXPECT_EQ(zgit::find_repository_root(&fs, f.path("broken")), f.path("broken"));
    EXPECT_FALSE(zgit::resolve_repository(&fs, f.path("broken")));
    // A .git file naming a folder that is no git folder.
    f.mkdir("decoy/target");
    // The target is relative to decoy and does exist, so it has to be refused for its content.
    f.write("decoy/.git", "gitdir: target\n");
    EXPECT_FALSE(zgit::resolve_repository(&fs, f.path("decoy")));
    // The separate git folder with core.worktree is found from itself.
    auto const cw = zgit::resolve_repository(&fs, f.path("cw/.git"));
    ASSERT_TRUE(cw);
    EXPECT_EQ(cw->work_tree, f.path("cw/src"));
    // Tells a work tree set by core.worktree from one that is simply the folder around .git.
    EXPECT_TRUE(cw->work_tree_from_config);
    std::string work_tree;
    EXPECT_TRUE(zgit::read_core_worktree(&fs, f.path("cw/.git"), &work_tree));
    EXPECT_EQ(work_tree, f.path("cw/src"));
    EXPECT_FALSE(zgit::read_core_worktree(&fs, f.path("plain/.git")));
}

TEST(repository, a_linked_work_tree_of_a_sha256_repository_finds_its_objects) {
    git_fixture f;
    f.git_ok("", {"init", "-q", "--object-format=sha256", "s256"});
    f.write("s256/file", "content\n");
    f.git_ok("s256", {"add", "file"});
    f.git_ok("s256", {"-c", "user.name=a", "-c", "user.email=a@b", "commit", "-q", "-m", "one"});
    f.git_ok("s256", {"worktree", "add", "-q", f.path("s256wt")});
    std::string head = f.git_ok("s256wt", {"rev-parse", "HEAD"});
    // Removes the newline that ends git's output; with it the id would be 65 characters long.
    head.pop_back();
    ASSERT_EQ(head.size(), 64u);

    zgit::posix_file_system fs;
    auto const location = zgit::resolve_repository(&fs, zgit::find_repository_root(&fs, f.path("s256wt")));
    ASSERT_TRUE(location);
    SP<zgit::repository> const repo(new zgit::repository(&fs, nullptr, location->git_dir, location->work_tree,
                                                         location->work_tree_from_config, {}, true));
    // The linked work tree's own git folder lies below s256/.git/worktrees. Objects and the
    // setting for the object format belong to the main repository, so both this path and the hash
    // kind below depend on the common folder.
    EXPECT_EQ(repo->common_dir, f.path("s256/.git"));
    EXPECT_EQ(repo->hash_kind, zgit::object_format::sha256);

    memory_arena arena;
    std::vector<zgit::dir_entry> files;
    std::vector<substring> dirs;
    // The scan for objects works from this list of files, so the walk must come first, and it has
    // to start at the common folder, where the objects are.
    zgit::walk_dir_tree(&fs, repo->common_dir, &files, &dirs, &arena, nullptr, 0);
    repo->objects->scan_object_directories({{repo->common_dir, &files}});
    auto const found = repo->objects->find_object(zgit::parse_oid(head), nullptr, zgit::size_limit::object_limit);
    ASSERT_TRUE(found.ok()) << found.error().message;
    EXPECT_EQ(found.value().type, zgit::object_type::commit);
}

TEST(repository, a_commondir_that_is_no_git_folder_is_not_followed) {
    git_fixture f;
    f.git_ok("", {"init", "-q", "repo"});
    f.mkdir("elsewhere");
    // The path is relative to repo/.git and leads to the folder made above, which exists but is
    // empty. The repository must then keep its own git folder as the common one.
    f.write("repo/.git/commondir", "../../elsewhere\n");
    zgit::posix_file_system fs;
    SP<zgit::repository> const repo(
        new zgit::repository(&fs, nullptr, f.path("repo/.git"), f.path("repo"), false, {}, true));
    EXPECT_EQ(repo->common_dir, f.path("repo/.git"));
    EXPECT_EQ(repo->hash_kind, zgit::object_format::sha1);
}

}  // namespace
