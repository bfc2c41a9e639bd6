// A new record's first scan of the changed linux-source repository shows
// git's changes, and a second scan with nothing changed shows the same.

#include <gtest/gtest.h>

#include "tests/zgit/scan/scan_harness.h"
#include "tests/zgit/status/large/linux_fixture.h"

namespace {

using zgit_test::git_fixture;

TEST(linux_scan_threads, the_first_scan_equals_git_status) {
    if (!std::filesystem::exists(zgit_test::linux_tarball))
        GTEST_SKIP() << zgit_test::linux_tarball << " is missing (Debian's linux-source-6.1)";
    git_fixture f;
    ASSERT_NO_FATAL_FAILURE(zgit_test::make_changed_linux_repository(f));
    zgit::posix_file_system fs;
    SP<zgit::repository_record> record = zgit_test::open_record(f, "linux", &fs);
    ASSERT_TRUE(record);
    zgit_test::scan(*record, zgit::first_scan_options);
    zgit_test::status_lines const expected = zgit_test::git_lines(f, "linux");
    EXPECT_EQ(zgit_test::snapshot_lines(record->snapshot()), expected);
    EXPECT_GT(expected.size(), 30u);
    std::string const first = zgit_test::snapshot_text(record->snapshot());
    zgit_test::scan(*record, zgit::rescan_nested_repos | zgit::rescan_git_dir | zgit::rescan_work_tree);
    EXPECT_EQ(zgit_test::snapshot_text(record->snapshot()), first);
}

}  // namespace
