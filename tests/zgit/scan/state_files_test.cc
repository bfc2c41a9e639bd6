// The state files and the alternates as tables of written contents, and
// submodules found through their dependencies once checked out.

#include <gtest/gtest.h>

#include "core/path_functions.h"
#include "tests/zgit/scan/scan_harness.h"
#include "zgit/scan/alternates.h"

namespace zgit_test {
namespace {

// Each test starts from one commit and a record already scanned. The tests then write state files
// and rescan that same record, so they also show that what was read before is replaced.
class state_files_threads : public ::testing::Test {
protected:
    void SetUp() override {
        init_repo(f, "r");
        f.write("r/a.txt", "a\n");
        f.git_ok("r", {"add", "-A"});
        f.git_ok("r", {"commit", "-q", "-m", "first"});
        one = trim(f.git_ok("r", {"rev-parse", "HEAD"}));
        // A real id, but of a blob and not a commit; the merge head cases expect it to be kept all
        // the same, as only the form of the line counts.
        two = trim(f.git_ok("r", {"hash-object", "-w", "--stdin"}, "two\n"));
        record = open_record(f, "r", &fs);
        scan(*record, zgit::first_scan_options);
    }
    static std::string trim(std::string s) {
        while (!s.empty() && s.back() == '\n') s.pop_back();
        return s;
    }
    // Writes the file and scans as the tracker would after it.
    void write_and_scan(std::string const& relative, std::string const& content) {
        f.write("r/.git/" + relative, content);
        // Leaves out the work tree, since only files below r/.git have been written.
        scan(*record, zgit::rescan_nested_repos | zgit::rescan_git_dir);
    }

    git_fixture f;
    zgit::posix_file_system fs;
    SP<zgit::repository_record> record;
    std::string one, two;
};

TEST_F(state_files_threads, merge_heads_keep_only_whole_lines_of_ids) {
    struct merge_case {
        std::string content;
        std::vector<std::string> expected;
    };
    // A last line without a newline still counts. With \r\n the carriage return stays on the line,
    // which then is no longer just an id, and an id cut to 39 digits is dropped too.
    std::vector<merge_case> const cases = {
        {one + "\n" + two + "\n", {one, two}},
        {two + "\n" + one, {two, one}},
        {one + "\r\n" + two + "\r\n", {}},
        {"# not an id\n\n" + one + "\n", {one}},
        {one.substr(1) + "\n", {}},
        {"", {}},
    };
    for (merge_case const& c : cases) {
        write_and_scan("MERGE_HEAD", c.content);
        std::vector<std::string> got;
        for (auto const& id : record->merge_heads) got.push_back(zgit::oid_to_hex(id));
        EXPECT_EQ(got, c.expected) << c.content;
    }
    std::filesystem::remove(f.path("r/.git/MERGE_HEAD"));
    scan(*record, zgit::rescan_git_dir);
    EXPECT_TRUE(record->merge_heads.empty());
}

TEST_F(state_files_threads, the_merge_message_is_kept_byte_for_byte) {
    // Comment lines, a missing final newline and a message of only line ends all have to survive,
    // so nothing may be trimmed or normalised.
    for (std::string const text : {"Merge branch 'x'\n\n# Conflicts:\n#\ta.txt\n", "no final newline", "\r\n\r\n"}) {
        write_and_scan("MERGE_MSG", text);
        EXPECT_EQ(record->merge_message, text);
    }
}

TEST_F(state_files_threads, a_break_stops_the_rebase_only_as_the_last_command) {
    struct done_case {
        char const* content;
        bool stopped;
    };
    // Empty lines at the end are skipped, so break is still the last command in the first case. In
    // the second a pick follows it, so the rebase has moved on.
    std::vector<done_case> const cases = {
        {"pick 1234 one\nbreak\n\n\n", true},
        {"break\npick 1234 one\n", false},
        {"pick 1234 one\n", false},
        {"breakfast\n", true},  // the line begins with "break"
        {"", false},
    };
    for (done_case const& c : cases) {
        write_and_scan("rebase-merge/done", c.content);
        EXPECT_EQ(record->rebase_break, c.stopped) << c.content;
        EXPECT_EQ(record->snapshot().rebase_stopped, c.stopped) << c.content;
        // Holds even for the empty file: writing it creates the rebase-merge folder, and that is
        // enough to count as a rebase.
        EXPECT_TRUE(record->rebase_in_progress);
    }
    // With an amend file present the rebase counts as stopped even though its last command is a
    // pick, the state that edit leaves.
    f.write("r/.git/rebase-merge/amend", "");
    write_and_scan("rebase-merge/done", "pick 1234 one\n");
    EXPECT_TRUE(record->snapshot().rebase_stopped);
}

// Garbage in every state file: nothing read from it is believed.
TEST_F(state_files_threads, damaged_state_files_count_as_absent) {
    std::string garbage = "\x01\x02 not a file of git's\n\xff\xfe";
    // The null bytes are added through a sized string, as appending a literal would end at the
    // first one. After them come a ref line with no target and a line that is neither hex nor the
    // length of an id.
    garbage += std::string(3, '\0') + "ref: \n" + std::string(45, 'z') + "\n";
    for (char const* name : {"MERGE_HEAD", "CHERRY_PICK_HEAD", "REVERT_HEAD", "REBASE_HEAD", "logs/HEAD",
                             "logs/refs/stash", "packed-refs", "objects/info/alternates", "rebase-merge/done"})
        f.write("r/.git/" + std::string(name), garbage);
    scan(*record, zgit::rescan_nested_repos | zgit::rescan_git_dir | zgit::rescan_work_tree);
    EXPECT_TRUE(record->merge_heads.empty());
    EXPECT_EQ(record->cherry_pick_head_id, zgit::oid());
    EXPECT_EQ(record->revert_head_id, zgit::oid());
    EXPECT_EQ(record->rebase_head_id, zgit::oid());
    EXPECT_TRUE(record->refs.head_log.empty());
    EXPECT_TRUE(record->refs.stash_log.empty());
    EXPECT_TRUE(record->alternates.empty());
    EXPECT_FALSE(record->rebase_break);
    // The loose branch still stands and HEAD still resolves through it.
    EXPECT_EQ(zgit::oid_to_hex(record->refs.head_id), one);
    ASSERT_EQ(record->refs.heads.size(), 1u);
    // The index and HEAD's objects were not touched, so the work tree still compares as unchanged.
    EXPECT_TRUE(record->work_tree_changes.empty());
}

TEST(alternates, lines_name_objects_folders) {
    struct alternate_case {
        std::string text;
        std::vector<std::string> expected;
    };
    std::string const objects = "/repo/.git/objects";
    // Relative lines start at the objects folder: ../x/objects from /repo/.git/objects gives
    // /repo/.git/x. The result is the folder above objects, so a path that does not end in objects
    // is dropped. A carriage return is accepted here, unlike in MERGE_HEAD.
    std::vector<alternate_case> const cases = {
        {"/other/.git/objects\n", {"/other/.git"}},
        {"/other/.git/objects\r\n/third/objects", {"/other/.git", "/third"}},
        {"../../shared/.git/objects\n", {"/repo/shared/.git"}},
        {"../x/objects\n", {"/repo/.git/x"}},
        {"/home/objects\n", {"/home"}},
        {"/no/objects/folder\n/plain\n\n# comment\n", {}},
        {"~/store/objects\n", {home_dir() + "/store"}},
    };
    for (alternate_case const& c : cases) EXPECT_EQ(zgit::parse_alternates(c.text, objects), c.expected) << c.text;
}

TEST_F(state_files_threads, a_submodule_is_found_once_checked_out) {
    // The names and paths differ in case on purpose: "Lib" is at lib and "b" is at B, so a mix-up
    // of name and path shows. Sorted by path, B comes first and Lib is entry 1 below.
    f.write("r/.gitmodules", "[submodule \"Lib\"]\n\tpath = lib\n\turl = ../lib\n[submodule \"b\"]\n\tpath = B\n");
    scan(*record, zgit::rescan_nested_repos | zgit::rescan_work_tree);
    ASSERT_EQ(record->submodules.size(), 2u);
    // Byte order: capitals first.
    EXPECT_EQ(record->submodules[0].path, "B");
    EXPECT_EQ(record->submodules[1].head_id, zgit::oid());
    EXPECT_FALSE(record->submodules[1].url_configured);
    // The file does not exist yet. It has to be listed all the same, under the submodule's name
    // and not its path, so that its appearance can be noticed.
    bool depends_on_modules = false;
    for (auto const& d : record->submodule_dependencies)
        depends_on_modules |= d.name == f.path("r/.git/modules/Lib/HEAD");
    EXPECT_TRUE(depends_on_modules);

    // Checked out later as a repository of its own in the work tree.
    init_repo(f, "r/lib");
    f.write("r/lib/l.txt", "l\n");
    f.git_ok("r/lib", {"add", "-A"});
    f.git_ok("r/lib", {"commit", "-q", "-m", "lib"});
    // url_configured follows the repository's own config. The url in .gitmodules was there from
    // the start and did not set it.
    f.git_ok("r", {"config", "submodule.Lib.url", "../lib"});
    scan(*record, zgit::rescan_nested_repos | zgit::rescan_git_dir | zgit::rescan_work_tree);
    ASSERT_EQ(record->submodules.size(), 2u);
    EXPECT_EQ(zgit::oid_to_hex(record->submodules[1].head_id), trim(f.git_ok("r/lib", {"rev-parse", "HEAD"})));
    EXPECT_EQ(record->submodules[1].git_dir, f.path("r/lib/.git"));
    EXPECT_TRUE(record->submodules[1].url_configured);
    // A new commit there moves its HEAD, which the dependencies notice.
    f.write("r/lib/l.txt", "l2\n");
    f.git_ok("r/lib", {"commit", "-q", "-a", "-m", "lib two"});
    // No work tree rescan this time: the nested repository and git folder options have to be
    // enough to pick up the new commit.
    scan(*record, zgit::rescan_nested_repos | zgit::rescan_git_dir);
    EXPECT_EQ(zgit::oid_to_hex(record->submodules[1].head_id), trim(f.git_ok("r/lib", {"rev-parse", "HEAD"})));
}

}  // namespace
}  // namespace zgit_test
