// The status and the staged changes of the linux-source tree committed as a
// repository, with files touched, edited, deleted, added and staged and a
// build folder ignored, against git's.

#include <gtest/gtest.h>

#include "tests/zgit/status/large/linux_fixture.h"

namespace {

using zgit_test::git_fixture;

TEST(linux_status_threads, equals_git_status_after_touches_edits_deletions_and_additions) {
    if (!std::filesystem::exists(zgit_test::linux_tarball))
        GTEST_SKIP() << zgit_test::linux_tarball << " is missing (Debian's linux-source-6.1)";
    git_fixture f;
    ASSERT_NO_FATAL_FAILURE(zgit_test::make_changed_linux_repository(f));

    zgit_test::status_result const ours = zgit_test::reader_status(f, "linux");
    ASSERT_EQ(ours.failure, "");
    zgit_test::status_lines const expected = zgit_test::git_lines(f, "linux");
    EXPECT_EQ(zgit_test::reader_lines(ours), expected);
    EXPECT_GT(expected.size(), 30u);
    EXPECT_TRUE(expected.count("! build/"));
}

}  // namespace
