// The reader's working-tree status and staged changes against git status
// on repositories made with git, one shape of work tree a case.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>

#include "tests/zgit/status/status_harness.h"

namespace {

using zgit_test::git_fixture;
using zgit_test::init_repo;

// With --allow-empty the commit succeeds even when nothing changed, and add -A stages deletions
// along with edits and new files.
void commit_all(git_fixture const& f, std::string const& repo, std::string const& message = "c") {
    f.git_ok(repo, {"add", "-A"});
    f.git_ok(repo, {"commit", "-q", "--allow-empty", "-m", message});
}

// Files of every common shape, committed.
void base_tree(git_fixture const& f) {
    init_repo(f, "repo");
    f.write("repo/a", "a\n");
    f.write("repo/b.txt", "b\n");
    f.write("repo/d/e/f", "f\n");
    f.write("repo/d/g", "g\n");
    f.write("repo/d-x/h", "h\n");
    f.write("repo/sp ace/it's", "q\n");
    f.write("repo/exec", "#!/bin/sh\n");
    // The mode is set before the commit so that the index records the file as executable.
    chmod(f.path("repo/exec").c_str(), 0755);
    f.symlink("d/g", "repo/link");
    commit_all(f, "repo");
}

// A shape of work tree, and the lines where the reader knowingly differs
// from git: git's line, taken out when not empty, and the reader's, put in
// when not empty.
struct status_case {
    char const* name;
    std::function<void(git_fixture const&)> make;
    std::vector<std::pair<std::string, std::string>> differences;
    // Relative to the fixture's root; a case that builds several repositories still has this one
    // compared.
    char const* work_tree = "repo";  // the folder whose status is compared
};

// Git's lines are first corrected by the case's known differences, then compared as a whole, so an
// unexpected line on either side fails.
void compare_with_git(git_fixture const& f, status_case const& c) {
    zgit_test::status_result const ours = zgit_test::reader_status(f, c.work_tree);
    ASSERT_EQ(ours.failure, "");
    zgit_test::status_lines expected = zgit_test::git_lines(f, c.work_tree);
    for (auto const& [git_line, our_line] : c.differences) {
        if (!git_line.empty()) {
            // Exactly one line has to go. A listed difference that git no longer shows therefore
            // fails here instead of staying in the table unnoticed.
            EXPECT_EQ(expected.erase(git_line), 1u) << c.name << ": git says " << git_line;
        }
        if (!our_line.empty()) expected.insert(our_line);
    }
    zgit_test::status_lines const got = zgit_test::reader_lines(ours);
    EXPECT_EQ(got, expected) << c.name << "\nours:\n" << zgit_test::describe(got) << "expected:\n"
                             << zgit_test::describe(expected);
}

// Built at the first call and kept until the program ends, so the reference stays valid. Each make
// function gets a new fixture and has to build its repository from nothing.
std::vector<status_case> const& status_cases() {
    static std::vector<status_case> const cases = {
        {"clean", [](git_fixture const& f) { base_tree(f); }, {}},
        {"edits_deletions_untracked",
         [](git_fixture const& f) {
             base_tree(f);
             f.write("repo/a", "a changed\n");
             f.write("repo/d/g", "G\n");  // same size, new content
             std::filesystem::remove(f.path("repo/b.txt"));
             // The whole folder goes, so d/e/f has to be found missing without a listing of d/e.
             std::filesystem::remove_all(f.path("repo/d/e"));
             f.write("repo/u/x", "x\n");
             // Sorts after the tracked paths, so it is met when the index has no entries left to
             // compare.
             f.write("repo/zz-last", "z\n");
             f.write("repo/d/new", "n\n");
         },
         {}},
        {"staged_changes",
         [](git_fixture const& f) {
             base_tree(f);
             f.write("repo/a", "staged\n");
             f.write("repo/new/file", "n\n");
             f.git_ok("repo", {"add", "a", "new/file"});
             // The file stays on disk, so d/g gives two lines: a staged deletion and an untracked
             // path.
             f.git_ok("repo", {"rm", "-q", "--cached", "d/g"});
             // Edited again after staging, so the index differs from HEAD and the file from the
             // index, and the line is "MM a".
             f.write("repo/a", "staged and then edited\n");
         },
         {}},
        {"ignore_rules",
         [](git_fixture const& f) {
             base_tree(f);
             // The leading slash ties top-only to the root, so d/top-only stays untracked.
             // "build/" matches folders alone, and the last rule takes keep.log back out of
             // "*.log".
             f.write("repo/.gitignore", "*.log\nbuild/\n/top-only\n!keep.log\n");
             // Holds below d and nowhere else, which is why d/a.tmp is ignored and d-x/a.tmp is
             // not.
             f.write("repo/d/.gitignore", "*.tmp\n");
             f.write("repo/info-ignored", "x");
             f.write("repo/.git/info/exclude", "info-ignored\n");
             // The excludes file lies in the fixture's home folder, outside the repository, and is
             // reached through core.excludesFile.
             f.write(git_fixture::home("global-ignore"), "*.glob\n");
             f.git_ok("repo", {"config", "core.excludesFile", git_fixture::home("global-ignore")});
             f.write("repo/x.log", "l");
             f.write("repo/keep.log", "k");
             f.write("repo/top-only", "t");
             f.write("repo/d/top-only", "t");
             f.write("repo/d/a.tmp", "t");
             f.write("repo/d-x/a.tmp", "not ignored here");
             f.write("repo/q.glob", "g");
             f.write("repo/build/out/o", "o");
             f.write("repo/tracked-build/build/t", "t");
             // Needs -f because the folder matches "build/". Once tracked, the file is compared
             // despite the rule, so its later edit has to show while its new neighbour is ignored.
             f.git_ok("repo", {"add", "-f", "tracked-build/build/t"});
             f.git_ok("repo", {"commit", "-q", "-m", "tracked in an ignored folder"});
             f.write("repo/tracked-build/build/other", "o");
             f.write("repo/tracked-build/build/t", "edited");
         },
         {}},
        {"symlinks",
         [](git_fixture const& f) {
             base_tree(f);
             f.write("repo/elsewhere/g", "g\n");
             std::filesystem::remove(f.path("repo/link"));
             // Still a link, but with another target text, so this is a modification and not a
             // type change.
             f.symlink("d/e/f", "repo/link");
             std::filesystem::remove(f.path("repo/a"));
             // A regular file became a link, so the line for a carries T.
             f.symlink("b.txt", "repo/a");
             // An untracked link to a folder is one path of its own; following it would list
             // elsewhere/g a second time.
             f.symlink("elsewhere", "repo/dirlink");
             // A tracked folder replaced by a link to a copy of it: its files
             // are gone from the work tree, as git sees it.
             std::filesystem::remove_all(f.path("repo/d-x"));
             f.write("repo/copy/h", "h\n");
             f.symlink("copy", "repo/d-x");
         },
         {}},
        {"no_filemode_and_no_symlinks",
         [](git_fixture const& f) {
             base_tree(f);
             f.git_ok("repo", {"config", "core.filemode", "false"});
             f.git_ok("repo", {"config", "core.symlinks", "false"});
             // With core.filemode off, neither this added executable bit nor the one taken from
             // exec counts as a change.
             chmod(f.path("repo/a").c_str(), 0755);
             chmod(f.path("repo/exec").c_str(), 0644);
             std::filesystem::remove(f.path("repo/link"));
             // The missing newline matters: the blob of the link is exactly "d/g", so the plain
             // file has the same content.
             f.write("repo/link", "d/g");  // a link checked out as its target text
         },
         {}},
        {"line_endings",
         [](git_fixture const& f) {
             init_repo(f, "repo");
             f.write("repo/.gitattributes", "*.auto text=auto\n*.crlf eol=crlf\n*.bin -text\n");
             f.write("repo/a.auto", "one\ntwo\n");
             f.write("repo/b.crlf", "one\ntwo\n");
             // With -text the carriage returns go into the blob as they are, so taking them out
             // later is a real change.
             f.write("repo/c.bin", "one\r\ntwo\r\n");
             f.write("repo/d.plain", "one\ntwo\n");
             // text=auto turns CRLF into LF when the file is added, so the blob holds
             // "mixed\nends\n". The later version with CRLF on both lines converts to the same
             // blob and is unchanged.
             f.write("repo/e.auto", "mixed\r\nends\n");
             commit_all(f, "repo");
             f.write("repo/a.auto", "one\r\ntwo\r\n");   // same once converted
             f.write("repo/b.crlf", "one\r\ntwo\r\n");   // as checked out
             f.write("repo/c.bin", "one\ntwo\n");        // binary: changed
             f.write("repo/d.plain", "one\r\ntwo\r\n");  // no conversion: changed
             f.write("repo/e.auto", "mixed\r\nends\r\n");
         },
         {}},
        {"autocrlf",
         [](git_fixture const& f) {
             init_repo(f, "repo");
             // Set before the files are added, so the conversion applies to the commit as well as
             // to the later comparison.
             f.git_ok("repo", {"config", "core.autocrlf", "true"});
             f.write("repo/a", "one\ntwo\n");
             f.write("repo/b", "x\n");
             // A carriage return without a newline after it makes git's detection take the file as
             // binary. It is then not converted, and the CRLF written below counts as a change,
             // while the same step leaves a unchanged.
             f.write("repo/c", "lone\rcr\n");
             commit_all(f, "repo");
             f.write("repo/a", "one\r\ntwo\r\n");
             f.write("repo/b", "y\r\n");
             f.write("repo/c", "lone\rcr\r\n");
         },
         {}},
        {"working_tree_encodings",
         [](git_fixture const& f) {
             init_repo(f, "repo");
             f.write("repo/.gitattributes", "*.le working-tree-encoding=UTF-16LE\n*.u16 working-tree-encoding=UTF-16\n");
             // The length is given because the text holds NUL bytes, at the first of which a plain
             // literal would end: three characters of two bytes make 6.
             f.write("repo/same.le", std::string("h\0i\0\n\0", 6));
             f.write("repo/edited.le", std::string("h\0i\0\n\0", 6));
             // Two bytes of byte order mark and three characters of two bytes make 8. The escape
             // \xFE ends before the h, which is not a hex digit.
             f.write("repo/same.u16", std::string("\xFF\xFEh\0i\0\n\0", 8));
             f.write("repo/edited.u16", std::string("\xFF\xFEh\0i\0\n\0", 8));
             commit_all(f, "repo");
             // Rewritten, so that stat data leave doubt and content decides.
             f.write("repo/same.le", std::string("h\0i\0\n\0", 6));
             // One letter differs and the length stays 6, so the size cannot give the edit away.
             f.write("repo/edited.le", std::string("h\0o\0\n\0", 6));
             f.write("repo/same.u16", std::string("\xFF\xFEh\0i\0\n\0", 8));
             f.write("repo/edited.u16", std::string("\xFF\xFEh\0o\0\n\0", 8));
         },
         {}},
        {"submodules",
         [](git_fixture const& f) {
             init_repo(f, "lib");
             f.write("lib/x", "1");
             commit_all(f, "lib");
             base_tree(f);
             // Git refuses to clone a submodule from a local path by default, so the protocol is
             // allowed for this one command.
             f.git_ok("repo", {"-c", "protocol.file.allow=always", "submodule", "add", "-q", f.path("lib"), "moved"});
             f.git_ok("repo", {"-c", "protocol.file.allow=always", "submodule", "add", "-q", f.path("lib"), "gone"});
             commit_all(f, "repo");
             f.write("repo/moved/x", "2");
             // The submodule now has a newer commit checked out than the index of the outer
             // repository records. The identity is passed along because lib's own configuration
             // does not come with the clone.
             f.git_ok("repo/moved", {"-c", "user.name=A", "-c", "user.email=a@example.com", "commit", "-q", "-am", "next"});
             // With the folder gone there is no .git to ask, so reader_status leaves the commit
             // empty and the entry has to read as deleted.
             std::filesystem::remove_all(f.path("repo/gone"));
         },
         {}},
        {"conflict",
         [](git_fixture const& f) {
             base_tree(f);
             f.write("repo/both", "base\n");
             f.write("repo/theirs-deletes", "base\n");
             commit_all(f, "repo");
             // Both branches start from the commit with the base contents, so the merge has a
             // common version of both and of theirs-deletes, but none of added-both.
             f.git_ok("repo", {"checkout", "-q", "-b", "other"});
             f.write("repo/both", "theirs\n");
             f.write("repo/added-both", "theirs\n");
             std::filesystem::remove(f.path("repo/theirs-deletes"));
             commit_all(f, "repo");
             f.git_ok("repo", {"checkout", "-q", "main"});
             f.write("repo/both", "ours\n");
             f.write("repo/added-both", "ours\n");
             f.write("repo/theirs-deletes", "ours\n");
             commit_all(f, "repo");
             // The merge has to stop and leave three kinds of conflict: both is UU, added-both is
             // AA, and theirs-deletes, edited here and deleted there, is UD.
             EXPECT_NE(f.git("repo", {"merge", "-q", "other"}).exit_status, 0);
             f.write("repo/a", "edited beside the conflict\n");
         },
         {}},
        {"ignore_case",
         [](git_fixture const& f) {
             init_repo(f, "repo");
             f.git_ok("repo", {"config", "core.ignorecase", "true"});
             f.write("repo/A/x", "x\n");
             f.write("repo/a/y", "y\n");
             f.write("repo/README", "r\n");
             commit_all(f, "repo");
             f.write("repo/A/x", "x edited\n");
             f.write("repo/a/new", "n\n");
         },
         // git folded a/y into the index's "A" folder. On this file system,
         // which keeps case, git looks for "A/y" and misses it; the reader
         // matches it with the "a/y" it lists, which is unchanged.
         {{".D A/y", ""}}},
        {"skip_worktree_split_index_v4",
         [](git_fixture const& f) {
             base_tree(f);
             // Version 4 stores each path as its difference from the one before, so an entry can
             // be read only after its predecessors.
             f.git_ok("repo", {"update-index", "--index-version", "4"});
             // Moves the entries into a shared index file. Later changes go into the small index
             // beside it, and the reader has to join the two.
             f.git_ok("repo", {"update-index", "--split-index"});
             // The flag tells git not to look for the file, so removing d/g afterwards must not
             // give a deletion.
             f.git_ok("repo", {"update-index", "--skip-worktree", "d/g"});
             std::filesystem::remove(f.path("repo/d/g"));
             f.write("repo/a", "edited\n");
             f.write("repo/b.txt", "staged in the split part\n");
             f.git_ok("repo", {"add", "b.txt"});
             f.git_ok("repo", {"rm", "-q", "--cached", "d-x/h"});
         },
         {}},
        {"lfs",
         [](git_fixture const& f) {
             init_repo(f, "repo");
             // Writes the filter into this repository's own configuration, so the case does not
             // depend on the machine's setup.
             f.git_ok("repo", {"lfs", "install", "--local"});
             f.git_ok("repo", {"lfs", "track", "*.bin"});
             // The commit stores a short pointer text with the hash and size of the content, not
             // the 3000 bytes, so file and blob cannot be compared directly.
             f.write("repo/big.bin", std::string(3000, 'x'));
             f.write("repo/edited.bin", std::string(3000, 'y'));
             commit_all(f, "repo");
             f.write("repo/big.bin", std::string(3000, 'x'));  // touched, same content
             // The same length as before, so in the pointer the hash changes and the size does
             // not.
             f.write("repo/edited.bin", std::string(3000, 'z'));
         },
         {}},
        {"racy_entries",
         [](git_fixture const& f) {
             init_repo(f, "repo");
             f.write("repo/racy", "one\n");
             f.write("repo/calm", "one\n");
             f.write("repo/old", "one\n");
             // Both files get the very time the index is given at the end, so their stat data
             // cannot settle anything. After reading their contents, racy has to be modified and
             // calm unchanged. The times are set before the commit because adding records them.
             for (char const* file : {"repo/racy", "repo/calm"})
                 test_support::run_command({"touch", "-d", "2026-01-01 00:00:00", f.path(file)});
             // A year older than the index, so matching stat data are enough for this one.
             test_support::run_command({"touch", "-d", "2025-01-01 00:00:00", f.path("repo/old")});
             commit_all(f, "repo");
             // The index now claims other content for "racy" with its stat
             // data unchanged, as a same-size rewrite within the index's own
             // time tick leaves it; only its content can tell.
             zgit_test::replace_index_id(f, "repo", "one\n", "two\n", "racy");
             // Has to come last, because rewriting the index above gave it the current time, which
             // would make the files look older than it.
             test_support::run_command({"touch", "-d", "2026-01-01 00:00:00", f.path("repo/.git/index")});
         },
         {}},
        {"filter_from_global_config",
         [](git_fixture const& f) {
             init_repo(f, "repo");
             // Written before the commit, so git runs the filter on adding and the blob holds
             // "ABC" where the file holds "abc".
             f.write(git_fixture::home(".gitconfig"),
                     "[filter \"upper\"]\n\tclean = tr a-z A-Z\n\tsmudge = cat\n");
             f.write("repo/.gitattributes", "*.up filter=upper\n");
             f.write("repo/t.up", "abc\n");
             commit_all(f, "repo");
             f.write("repo/t.up", "abc\n");
             // Gives the file another time than the index recorded, so the stat data no longer
             // match.
             test_support::run_command({"touch", "-d", "2025-01-01 00:00:00", f.path("repo/t.up")});
         },
         // Filter commands never run here, so a file behind one whose stat
         // data changed reads as changed.
         {{"", ".M t.up"}}},
        {"intent_to_add",
         [](git_fixture const& f) {
             base_tree(f);
             f.write("repo/later", "l\n");
             f.git_ok("repo", {"add", "-N", "later"});
         },
         // An intent-to-add entry is an empty file in the index, so its
         // file differs from it.
         {{".A later", ".M later"}}},
        {"nested_repository",
         [](git_fixture const& f) {
             base_tree(f);
             // Has its own .git folder but no commit, and is not recorded in the outer repository
             // as a submodule.
             init_repo(f, "repo/nested");
             f.write("repo/nested/n", "n\n");
         },
         // Reported file by file, its own .git folder aside.
         {{"? nested/", "? nested/n"}}},
        {"fifo_and_socket",
         [](git_fixture const& f) {
             base_tree(f);
             // Git lists regular files, links and folders, so neither the pipes nor the socket may
             // give a line, not even d/fifo.log, which matches an ignore rule.
             ASSERT_EQ(mkfifo(f.path("repo/fifo").c_str(), 0600), 0);
             ASSERT_EQ(mkfifo(f.path("repo/d/fifo.log").c_str(), 0600), 0);
             f.write("repo/.gitignore", "*.log\n");
             // The socket's file stays on disk after the process that bound it has ended.
             test_support::run_command({"python3", "-c", "import socket,sys; socket.socket(socket.AF_UNIX).bind(sys.argv[1])",
                                        f.path("repo/sock")});
         },
         {}},
        // A linked work tree reads the main repository's info/exclude and
        // info/attributes, never files of the same names in its own folder.
        {"linked_worktree_rules",
         [](git_fixture const& f) {
             init_repo(f, "main");
             f.write("main/a", "a\n");
             // Committed before an attribute applies, so the blob keeps its CRLF. Under "*.dat
             // text" from the main repository the unchanged bytes convert to LF and differ from
             // the blob, which shows that the rule was read.
             f.write("main/crlf.dat", "one\r\ntwo\r\n");
             f.write("main/plain.txt", "p\n");
             commit_all(f, "main");
             f.git_ok("main", {"worktree", "add", "-q", f.path("repo")});
             f.write("main/.git/info/exclude", "*.local\n");
             f.write("main/.git/info/attributes", "*.dat text\n");
             f.write("main/.git/worktrees/repo/info/exclude", "*.own\n");
             f.write("main/.git/worktrees/repo/info/attributes", "*.txt -text\n");
             f.write("repo/x.local", "x");
             // Matched by the work tree's own exclude file alone, so it has to appear as
             // untracked, while x.local is ignored.
             f.write("repo/y.own", "y");
             // Rewritten, so that stat data leave doubt and content decides.
             f.write("repo/crlf.dat", "one\r\ntwo\r\n");
             f.write("repo/plain.txt", "p\n");
             test_support::run_command({"touch", "-d", "2025-01-01 00:00:00", f.path("repo/crlf.dat"),
                                        f.path("repo/plain.txt")});
         },
         {}},
        {"sparse_index",
         [](git_fixture const& f) {
             init_repo(f, "repo");
             // d3-x and d3 stand side by side because "d3-x/" sorts before "d3/", which tests the
             // order of the folder entries too.
             for (char const* file : {"top", "d1/a", "d1/sub/b", "d2/c", "d2/deep/e/f", "d3-x/g", "d3/h"})
                 f.write(std::string("repo/") + file, std::string(file) + "\n");
             commit_all(f, "repo");
             // Cone mode keeps the files at the top and all of d1. The other folders leave the
             // work tree and become one index entry each, which must not read as deleted files.
             f.git_ok("repo", {"sparse-checkout", "set", "--cone", "--sparse-index", "d1"});
             // Makes sure git really wrote a folder entry; with a full index the case would pass
             // without testing anything sparse.
             EXPECT_NE(f.git_ok("repo", {"ls-files", "--sparse"}).find("d2/\n"), std::string::npos);
             f.write("repo/d1/a", "edited\n");
             f.write("repo/d1/new", "n\n");
             f.write("repo/untracked-top", "u\n");
         },
         {}},
        {"sparse_index_with_staged_change",
         [](git_fixture const& f) {
             init_repo(f, "repo");
             for (char const* file : {"top", "d1/a", "d2/c", "d2/deep/e/f"})
                 f.write(std::string("repo/") + file, std::string(file) + "\n");
             commit_all(f, "repo");
             f.git_ok("repo", {"sparse-checkout", "set", "--cone", "--sparse-index", "d1"});
             f.write("repo/d1/a", "staged\n");
             // Stages a change next to the folder entry of d2, so the comparison with HEAD has to
             // find d1/a and report nothing below d2.
             f.git_ok("repo", {"add", "d1/a"});
             f.write("repo/top", "edited\n");
         },
         {}},
    };
    return cases;
}

class status_against_git_threads : public testing::TestWithParam<status_case> {};

// The fixture is built anew for each case, so cases do not depend on each other or on their order.
TEST_P(status_against_git_threads, equals_git_status_porcelain) {
    git_fixture f;
    GetParam().make(f);
    compare_with_git(f, GetParam());
}

INSTANTIATE_TEST_SUITE_P(cases, status_against_git_threads, testing::ValuesIn(status_cases()),
                         [](testing::TestParamInfo<status_case> const& info) { return std::string(info.param.name); });

}  // namespace

namespace {

TEST(status_hash_cache_threads, a_touched_tree_is_hashed_once_and_then_taken_from_the_cache) {
    git_fixture f;
    base_tree(f);
    for (int i = 0; i < 30; ++i) f.write("repo/many/" + std::to_string(i), std::to_string(i) + "\n");
    commit_all(f, "repo");
    std::vector<std::string> files;
    for (auto const& e : std::filesystem::recursive_directory_iterator(f.path("repo"))) {
        std::string const p = e.path().string();
        // is_regular_file follows links, so links are excluded separately. Without that repo/link
        // would be counted as a file, and the number of hashed files would not match.
        if (p.find("/.git") == std::string::npos && e.is_regular_file() && !e.is_symlink()) files.push_back(p);
    }
    // A time the index does not hold makes the stat data of each file doubtful while the content
    // stays the same.
    std::vector<std::string> touch = {"touch", "-d", "2026-02-02 02:02:02"};
    touch.insert(touch.end(), files.begin(), files.end());
    test_support::run_command(touch);
    // git_lines keeps git from refreshing the index. A plain git status could store the new times
    // there and leave the first run below nothing to hash.
    ASSERT_TRUE(zgit_test::git_lines(f, "repo").empty()) << "git finds the touched tree clean";

    zgit_test::kept_state kept;
    zgit_test::status_result const first = zgit_test::reader_status(f, "repo", &kept);
    EXPECT_TRUE(first.records.empty());
    EXPECT_EQ(first.files_hashed, files.size()) << "each touched file is hashed once";
    // The index still holds the old times, so it is the cache in kept that spares the files a
    // second hashing.
    zgit_test::status_result const second = zgit_test::reader_status(f, "repo", &kept);
    EXPECT_TRUE(second.records.empty());
    EXPECT_EQ(second.files_hashed, 0u);
    EXPECT_EQ(kept.history.next, 2) << "each run adds one listing time";

    // A path that leaves the index leaves the cache.
    ASSERT_TRUE(kept.hash_cache.count("many/3"));
    // The file stays on disk as an untracked one, so what takes it out of the cache is leaving the
    // index, not being deleted.
    f.git_ok("repo", {"rm", "-q", "--cached", "many/3"});
    zgit_test::reader_status(f, "repo", &kept);
    EXPECT_FALSE(kept.hash_cache.count("many/3"));
}

// A folder entry whose tree is gone: the index is refused with the reason,
// never read as a clean tree.
TEST(status_sparse_index_threads, a_folder_entry_without_its_tree_is_refused) {
    git_fixture f;
    init_repo(f, "repo");
    f.write("repo/d1/a", "a\n");
    f.write("repo/d2/c", "c\n");
    commit_all(f, "repo");
    f.git_ok("repo", {"sparse-checkout", "set", "--cone", "--sparse-index", "d1"});
    std::string const tree = zgit_test::trimmed(f.git_ok("repo", {"rev-parse", "HEAD:d2"}));
    // d2 is one folder entry in the index, so without this tree object the reader cannot learn
    // which files it stands for.
    std::filesystem::remove(f.path("repo/.git/objects/" + tree.substr(0, 2) + "/" + tree.substr(2)));
    EXPECT_EQ(zgit_test::reader_status(f, "repo").failure, "Sparse index folder's tree not readable");
}

}  // namespace
