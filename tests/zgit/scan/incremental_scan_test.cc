// A record followed through a scripted history, scanned after each step as
// the tracker scans it, ends every step where a new record's first scan
// does; and a scan with nothing changed reads only the loose refs.

#include <gtest/gtest.h>

#include <functional>

#include "core/clock.h"
#include "tests/zgit/scan/scan_harness.h"

namespace zgit_test {
namespace {

// What every follow-up scan in the step test is given, in place of first_scan_options. The test on
// loose refs passes rescan_git_dir alone, since it counts reads in the git folder.
constexpr uint32_t tracker_options = zgit::rescan_nested_repos | zgit::rescan_git_dir | zgit::rescan_work_tree;

// gtest builds a new object for each test, so each starts with its own empty fixture folder and no
// history carries over.
class incremental_scan_threads : public ::testing::Test {
protected:
    // "add -A" stages edits, deletions and untracked files alike, so a step only has to change the
    // folder before calling this. With --allow-empty the commit succeeds even when nothing was
    // staged.
    void commit(std::string const& repo, std::string const& message) {
        f.git_ok(repo, {"add", "-A"});
        f.git_ok(repo, {"commit", "-q", "--allow-empty", "-m", message});
    }
    git_fixture f;
};

TEST_F(incremental_scan_threads, every_step_ends_where_a_fresh_scan_does) {
    // Two commits, so that the later step in r/sub has a HEAD~1 to check out.
    init_repo(f, "lib");
    f.write("lib/l.txt", "lib\n");
    commit("lib", "lib one");
    f.write("lib/l.txt", "lib two\n");
    commit("lib", "lib two");

    init_repo(f, "r");
    // Keeps git from repacking on its own, so objects are packed at the explicit "gc" step and not
    // at some other one.
    f.git_ok("r", {"config", "gc.auto", "0"});
    f.write("r/a.txt", "one\ntwo\n");
    f.write("r/dir/b.txt", "b\n");
    commit("r", "first");

    zgit::posix_file_system fs;
    SP<zgit::repository_record> record = open_record(f, "r", &fs);
    ASSERT_TRUE(record);
    scan(*record, zgit::first_scan_options);

    // The steps run in order on one repository and lean on each other: "merge" first drops the
    // line left by "edit", and "restore" brings back the file removed by "delete" and resets the
    // popped stash, leaving a clean tree for "rebase". A step moved or taken out can break those
    // after it.
    std::vector<std::pair<char const*, std::function<void()>>> const steps = {
        {"commit", [&] { f.write("r/a.txt", "one\ntwo\nthree\n"); commit("r", "second"); }},
        {"branch", [&] { f.git_ok("r", {"branch", "side"}); }},
        {"branch deleted", [&] { f.git_ok("r", {"branch", "-q", "-D", "side"}); }},
        {"new branch", [&] { f.git_ok("r", {"checkout", "-q", "-b", "topic"}); }},
        {"commit on topic", [&] { f.write("r/dir/c.txt", "c\n"); commit("r", "topic"); }},
        {"checkout", [&] { f.git_ok("r", {"checkout", "-q", "main"}); }},
        {"pack-refs", [&] { f.git_ok("r", {"pack-refs", "--all"}); }},
        {"gc", [&] { f.git_ok("r", {"gc", "-q", "--prune=now"}); }},
        {"edit", [&] { f.write("r/a.txt", "edited\n"); }},
        {"merge", [&] { f.git_ok("r", {"checkout", "-q", "a.txt"}); f.git_ok("r", {"merge", "-q", "--no-edit", "topic"}); }},
        {"stash", [&] { f.write("r/a.txt", "to stash\n"); f.git_ok("r", {"stash", "-q"}); }},
        {"stash popped", [&] { f.git_ok("r", {"stash", "pop", "-q"}); }},
        {"touch", [&] { std::filesystem::last_write_time(f.path("r/dir/b.txt"), std::filesystem::file_time_type::clock::now()); }},
        {"delete", [&] { std::filesystem::remove(f.path("r/dir/b.txt")); }},
        {"restore", [&] { f.git_ok("r", {"checkout", "-q", "--", "dir/b.txt"}); f.git_ok("r", {"reset", "-q", "--hard"}); }},
        {"rebase", [&] {
             // Branching one commit behind main gives the rebase a commit to replay; from main's
             // tip it would have nothing to do.
             f.git_ok("r", {"checkout", "-q", "-b", "later", "HEAD~1"});
             f.write("r/later.txt", "later\n");
             commit("r", "later");
             f.git_ok("r", {"rebase", "-q", "main"});
         }},
        {"worktree add", [&] { f.git_ok("r", {"worktree", "add", "-q", f.path("wt"), "-b", "wt"}); }},
        {"worktree remove", [&] { f.git_ok("r", {"worktree", "remove", f.path("wt")}); }},
        {"submodule add", [&] {
             // By default git refuses to clone a submodule from a local path, so the file protocol
             // is allowed for this one command.
             f.git_ok("r", {"-c", "protocol.file.allow=always", "submodule", "add", "-q", f.path("lib"), "sub"});
             commit("r", "submodule");
         }},
        {"submodule at another commit", [&] { f.git_ok("r/sub", {"checkout", "-q", "HEAD~1"}); }},
        {"submodule update", [&] { f.git_ok("r", {"submodule", "update", "-q"}); }},
        {"untracked", [&] { f.write("r/new.txt", "new\n"); }},
        // git lists a nested repository as a folder, the status pass does not
        // (a difference of the status pass): only the two scans are compared.
        {"nested repository", [&] { init_repo(f, "r/nested"); }},
    };
    // The same record goes through all steps, so anything it wrongly keeps from an earlier one
    // shows up as a difference from the fresh scan, under the step's name.
    for (auto const& [name, step] : steps) {
        step();
        scan(*record, tracker_options);
        EXPECT_EQ(snapshot_text(record->snapshot()), fresh_snapshot_text(f, "r")) << name;
        if (std::string(name) != "nested repository") {
            EXPECT_EQ(describe(snapshot_lines(record->snapshot())), describe(git_lines(f, "r"))) << name;
        }
    }
}

TEST_F(incremental_scan_threads, nothing_changed_reads_only_loose_refs) {
    init_repo(f, "r");
    f.write("r/a.txt", "a\n");
    commit("r", "first");
    f.git_ok("r", {"branch", "side"});
    f.git_ok("r", {"tag", "v1"});
    recording_file_system fs;
    SP<zgit::repository_record> record = open_record(f, "r", &fs);
    ASSERT_TRUE(record);
    // Past the racy window, so that no stamp is in doubt.
    struct later_clock final : zgit::scan_clock {
        int64_t now_nanoseconds() override { return posix_time_now_nanoseconds() + int64_t(60) * 1000000000; }
    } clock;
    // Set before the first scan, which then sees the files just written as about 60 seconds old.
    // With the real clock their stamps would be in doubt and the second scan would read those
    // files again.
    record->clock = &clock;
    scan(*record, zgit::first_scan_options);
    // Taking the reads also empties the list, so the one taken below holds the second scan's reads
    // alone.
    EXPECT_FALSE(fs.take_reads().empty());
    scan(*record, zgit::rescan_git_dir);
    std::vector<std::string> reads = fs.take_reads();
    // Sorted because the order of reading is not under test. The comparison is exact: one more
    // read, of the index or HEAD say, fails it.
    std::sort(reads.begin(), reads.end());
    std::string const refs = f.path("r/.git/refs/");
    EXPECT_EQ(reads, (std::vector<std::string>{refs + "heads/main", refs + "heads/side", refs + "tags/v1"}));
}

}  // namespace
}  // namespace zgit_test
