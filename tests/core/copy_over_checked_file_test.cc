/*
 * Checks that a file is copied over another only while the target is still the one seen earlier.
 * The tests note a target's device and inode, or its absence, as a file_identity, then pass that
 * to the copy and look at the resulting text or error. The copies in a temporary folder share one
 * source, target and identity, so their order matters. A separate test takes an identity through
 * its text form and back.
 */
#include "core/copy_over_checked_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "core/read_file.h"
#include "core/tempfile.h"

namespace {

std::string read_whole(std::string const& path) {
    std::string text;
    read_file(path.c_str(), &text, 1 << 20, nullptr);
    return text;
}

// lstat describes a link itself, not what it points to. When it fails, the result equals the
// default file_identity, with which the copy expects no file at the target.
file_identity identity_of(std::string const& path) {
    struct stat st;
    if (lstat(path.c_str(), &st) != 0) return {};
    return {true, uint64_t(st.st_dev), uint64_t(st.st_ino)};
}

TEST(file_identity, reads_back_what_it_writes_and_nothing_else) {
    for (file_identity const identity : {file_identity{}, file_identity{true, 2049, 123456789012ull}}) {
        // Starting from values other than the defaults means the parse of the absent identity has
        // to overwrite all three fields.
        file_identity read{true, 1, 1};
        ASSERT_TRUE(parse_file_identity(file_identity_text(identity).c_str(), &read)) << file_identity_text(identity);
        EXPECT_EQ(read.exists, identity.exists);
        EXPECT_EQ(read.device, identity.device);
        EXPECT_EQ(read.inode, identity.inode);
    }
    file_identity read;
    for (char const* bad : {"", "12", "1:", ":2", "1:2:3", "1:2 ", "news", "-1:2"}) {
        EXPECT_FALSE(parse_file_identity(bad, &read)) << bad;
    }
}

TEST(copy_over_checked_file, copies_only_into_the_file_that_was_checked) {
    std::unique_ptr<tempfile> dir(create_tempdir());
    ASSERT_TRUE(dir);
    std::string const root = dir->path();
    std::string const source = root + "/source";
    std::string const target = root + "/target";
    std::ofstream(source) << "new text";
    std::string error;

    // A new file where none is, and not where one appeared meanwhile.
    ASSERT_TRUE(copy_over_checked_file(source.c_str(), target.c_str(), file_identity(), &error)) << error;
    EXPECT_EQ(read_whole(target), "new text");
    EXPECT_FALSE(copy_over_checked_file(source.c_str(), target.c_str(), file_identity(), &error));
    EXPECT_EQ(error, target + ": a file appeared there");

    // The same file again, made shorter.
    std::ofstream(target) << "an older and longer text";
    file_identity const checked = identity_of(target);
    ASSERT_TRUE(copy_over_checked_file(source.c_str(), target.c_str(), checked, &error)) << error;
    EXPECT_EQ(read_whole(target), "new text");

    // A link to the checked file itself is still a link.
    std::string const link = root + "/link";
    ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
    EXPECT_FALSE(copy_over_checked_file(source.c_str(), link.c_str(), checked, &error));
    EXPECT_EQ(error, link + " is a link or no longer the file that was checked");

    // A source behind a link is refused too.
    std::string const source_link = root + "/source-link";
    ASSERT_EQ(symlink(source.c_str(), source_link.c_str()), 0);
    EXPECT_FALSE(copy_over_checked_file(source_link.c_str(), target.c_str(), checked, &error));
}

}  // namespace
