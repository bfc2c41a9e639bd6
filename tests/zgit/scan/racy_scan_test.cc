// The change test's racy rule through an injected clock and stamps pinned
// as a file system with whole-second times would give them.

#include <gtest/gtest.h>

#include "tests/zgit/scan/scan_harness.h"

namespace zgit_test {
namespace {

constexpr int64_t second = 1000000000;
constexpr int64_t stamp_time = int64_t(1700000000) * second;

struct set_clock final : zgit::scan_clock {
    int64_t now = 0;
    int64_t now_nanoseconds() override { return now; }
};

class racy_scan_threads : public ::testing::Test {
protected:
    void SetUp() override {
        init_repo(f, "r");
        f.write("r/a.txt", "a\n");
        f.git_ok("r", {"add", "-A"});
        f.git_ok("r", {"commit", "-q", "-m", "first"});
        record = open_record(f, "r", &fs);
        ASSERT_TRUE(record);
        record->clock = &clock;
        clock.now = stamp_time + second;
    }
    // The file's stamp from now on, whatever is written to it.
    void pin(std::string const& relative) {
        zgit::file_stat s;
        ASSERT_TRUE(fs.lstat(f.path(relative).c_str(), &s));
        s.mtime = s.ctime = stamp_time;
        fs.pin_stamp(f.path(relative), s);
    }

    git_fixture f;
    recording_file_system fs;
    set_clock clock;
    SP<zgit::repository_record> record;
};

TEST_F(racy_scan_threads, a_file_rewritten_within_its_second_is_read_again) {
    f.write("r/.git/MERGE_MSG", "first\n");
    pin("r/.git/MERGE_MSG");
    scan(*record, zgit::first_scan_options);
    EXPECT_EQ(record->merge_message, "first\n");
    // Same size, same pinned stamp: only the racy rule can see it.
    f.write("r/.git/MERGE_MSG", "again\n");
    scan(*record, zgit::rescan_git_dir);
    EXPECT_EQ(record->merge_message, "again\n");
    // Long after the stamp's second, an unchanged stamp is believed.
    clock.now = stamp_time + 10 * second;
    scan(*record, zgit::rescan_git_dir);
    f.write("r/.git/MERGE_MSG", "third\n");
    scan(*record, zgit::rescan_git_dir);
    EXPECT_EQ(record->merge_message, "again\n");
    // A stamp 2.1 s before the start is still in doubt, one later is not.
    clock.now = stamp_time + 2100000000;
    scan(*record, zgit::rescan_git_dir);
    EXPECT_EQ(record->merge_message, "third\n");
    f.write("r/.git/MERGE_MSG", "forth\n");
    clock.now = stamp_time + 2100000001;
    scan(*record, zgit::rescan_git_dir);
    EXPECT_EQ(record->merge_message, "third\n");
}

TEST_F(racy_scan_threads, rebase_done_is_never_read_for_the_racy_rule_alone) {
    f.write("r/.git/rebase-merge/done", "pick 1234 one\n");
    pin("r/.git/rebase-merge/done");
    scan(*record, zgit::first_scan_options);
    EXPECT_FALSE(record->rebase_break);
    f.write("r/.git/rebase-merge/done", "break\n\n\n\n\n\n\n\n");
    scan(*record, zgit::rescan_git_dir);
    EXPECT_FALSE(record->rebase_break);
    // Once its stamp changes it is read.
    zgit::file_stat moved;
    ASSERT_TRUE(fs.lstat(f.path("r/.git/rebase-merge/done").c_str(), &moved));
    moved.size += 1;
    fs.pin_stamp(f.path("r/.git/rebase-merge/done"), moved);
    scan(*record, zgit::rescan_git_dir);
    EXPECT_TRUE(record->rebase_break);
    EXPECT_TRUE(record->rebase_in_progress);
}

TEST_F(racy_scan_threads, forgetting_the_index_reads_it_whatever_its_stamp) {
    clock.now = stamp_time + 60 * second;
    pin("r/.git/index");
    scan(*record, zgit::first_scan_options);
    uint64_t const generation = record->index_generation;
    EXPECT_TRUE(record->staged_changes.empty());
    f.write("r/b.txt", "b\n");
    f.git_ok("r", {"add", "b.txt"});
    pin("r/.git/index");
    scan(*record, zgit::rescan_git_dir);
    EXPECT_EQ(record->index_generation, generation);
    EXPECT_TRUE(record->staged_changes.empty());
    // Option 8 alone reads nothing and leaves the rest as it was.
    fs.take_reads();
    record->rescan(zgit::rescan_forget_index);
    EXPECT_TRUE(fs.take_reads().empty());
    EXPECT_TRUE(record->staged_changes.empty());
    scan(*record, zgit::rescan_git_dir);
    EXPECT_EQ(record->index_generation, generation + 1);
    ASSERT_EQ(record->staged_changes.size(), 1u);
    EXPECT_EQ(record->staged_changes[0].new_path, "b.txt");
}

}  // namespace
}  // namespace zgit_test
