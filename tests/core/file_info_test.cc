/*
 * Checks the file metadata calls against real files in a temporary directory. Python's os.stat
 * supplies the expected sizes, times and identifiers, converted in the script to the same time
 * unit that to_file_time produces. The remaining tests cover the values left by a failed lookup,
 * the yes-or-no queries built around files, folders and dangling links, and the orderings of
 * file_info records.
 */
#include "core/file_info.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "core/file_operations.h"
#include "core/tempfile.h"
#include "core/write_file.h"
#include "tests/support/oracle.h"

namespace {

TEST(to_file_time, counts_100_nanosecond_units_since_1601) {
    EXPECT_EQ(to_file_time(timespec{0, 0}), 116444736000000000);
    // One second is 10000000 units, and 250 ns is two whole units with the remaining 50 ns
    // dropped.
    EXPECT_EQ(to_file_time(timespec{1, 250}), 116444736000000000 + 10000000 + 2);
    // 11644473600 seconds before 1970 is 116444736000000000 units, which cancels the offset
    // exactly.
    EXPECT_EQ(to_file_time(timespec{-11644473600, 0}), 0);
}

// Python's os.stat is the oracle for every field.
TEST(stat_file, agrees_with_python_os_stat) {
    std::unique_ptr<tempfile> dir(create_tempdir());
    ASSERT_NE(dir, nullptr);
    std::string const file = std::string(dir->path()) + "/file";
    std::string const folder = std::string(dir->path()) + "/folder";
    std::string const link = std::string(dir->path()) + "/link";
    ASSERT_TRUE(write_file(file.c_str(), "12345", 5, 0));
    ASSERT_TRUE(create_dir(folder.c_str(), 0700));
    ASSERT_TRUE(create_symlink(folder.c_str(), link.c_str()));

    for (std::string const& path : {file, folder, link}) {
        SCOPED_TRACE(path);
        // Following matters for the link alone: with it the numbers are those of the folder,
        // without it those of the link itself.
        for (bool follow : {true, false}) {
            std::string const output = test_support::run_python(
                "import os, sys\n"
                "s = os.stat(sys.argv[1], follow_symlinks=sys.argv[2] == '1')\n"
                "t = lambda ns: ns // 100 + 116444736000000000\n"
                "print(s.st_size, t(s.st_mtime_ns), t(s.st_ctime_ns), s.st_ino, s.st_dev)\n",
                "", {path, follow ? "1" : "0"});
            std::istringstream fields(output);
            int64_t size, write_time, change_time;
            uint64_t inode, device;
            fields >> size >> write_time >> change_time >> inode >> device;
            // The stream fails if any of the five numbers is missing, for instance when the script
            // stopped with an error.
            ASSERT_TRUE(fields) << output;

            file_info info;
            ASSERT_TRUE(follow ? stat_file(path.c_str(), &info) : stat_symlink(path.c_str(), &info));
            // This compares addresses, not text: path refers to the caller's characters, so they
            // must outlive the info.
            EXPECT_EQ(info.path.begin, path.c_str());
            EXPECT_EQ(info.size, size);
            EXPECT_EQ(info.write_time, write_time);
            EXPECT_EQ(info.change_time, change_time);
            EXPECT_EQ(info.inode, inode);
            EXPECT_EQ(info.device, device);
        }
    }

    file_info info;
    ASSERT_TRUE(stat_file(link.c_str(), &info));
    // Comparing the whole flags value also shows that no other bit is set. The followed link
    // reports a directory and not a symlink.
    EXPECT_EQ(info.flags, file_info::directory);
    ASSERT_TRUE(stat_symlink(link.c_str(), &info));
    EXPECT_EQ(info.flags, file_info::symlink);
    ASSERT_TRUE(stat_symlink(folder.c_str(), &info));
    EXPECT_EQ(info.flags, file_info::directory);
    ASSERT_TRUE(stat_file(file.c_str(), &info));
    EXPECT_EQ(info.flags, 0u);
}

TEST(stat_file, a_missing_path_is_unknown) {
    file_info info;
    // Values that a failed lookup does not produce, so the checks below show that the call
    // overwrote them.
    info.size = info.write_time = info.change_time = 5;
    info.device = info.inode = 5;
    info.flags = 1;
    EXPECT_FALSE(stat_file("/nonexistent/x", &info));
    EXPECT_EQ(info.size, -1);
    EXPECT_EQ(info.write_time, -1);
    EXPECT_EQ(info.change_time, -1);
    EXPECT_EQ(info.device, 0u);
    EXPECT_EQ(info.flags, 0u);
    EXPECT_FALSE(stat_symlink("/nonexistent/x", &info));
    EXPECT_EQ(info.size, -1);
}

TEST(file_queries, tell_files_from_folders) {
    std::unique_ptr<tempfile> dir(create_tempdir());
    ASSERT_NE(dir, nullptr);
    std::string const file = std::string(dir->path()) + "/file";
    std::string const dangling = std::string(dir->path()) + "/dangling";
    ASSERT_TRUE(write_file(file.c_str(), "1234567", 7, 0));
    // A relative target is looked up beside the link, where nothing has this name.
    ASSERT_TRUE(create_symlink("nowhere", dangling.c_str()));

    EXPECT_TRUE(file_exists(file.c_str()));
    EXPECT_FALSE(directory_exists(file.c_str()));
    EXPECT_FALSE(file_exists(dir->path()));
    EXPECT_TRUE(directory_exists(dir->path()));
    // The queries follow links, so a link without a target is neither a file nor a folder.
    EXPECT_FALSE(file_exists(dangling.c_str()));
    EXPECT_FALSE(directory_exists(dangling.c_str()));

    EXPECT_EQ(file_size(file.c_str()), 7);
    // A file that cannot be examined has size -1, which keeps it apart from an empty file of size
    // 0.
    EXPECT_EQ(file_size(dangling.c_str()), -1);
    file_info info;
    ASSERT_TRUE(stat_file(file.c_str(), &info));
    EXPECT_EQ(file_write_time(file.c_str()), info.write_time);
    EXPECT_EQ(file_write_time(dangling.c_str()), -1);
}

TEST(file_info_order, by_inode_and_by_path) {
    file_info a, b;
    // Path order and inode order are opposite here, so a comparison using the wrong field would
    // fail.
    a.path = "b";
    a.inode = 1;
    b.path = "A";
    b.inode = 2;
    EXPECT_TRUE(cmp_inode(a, b));
    EXPECT_FALSE(cmp_inode(b, a));
    EXPECT_TRUE(cmp_file_info(b, a, cs_compare_path));
    // Exactly one direction may be true: the strict order must never treat two different paths as
    // equal.
    EXPECT_FALSE(cmp_file_info(b, a, strict_cs_compare_path) == cmp_file_info(a, b, strict_cs_compare_path));
}

}  // namespace
