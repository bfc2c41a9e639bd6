/*
 * Checks the three read_file overloads (raw array, string_buffer and std::string), the mapping
 * from errno to read_file_error, and flength. Fixture tests work in a temporary directory, where
 * make_file puts their input. read_all_ways runs one path and limit through all the overloads,
 * with destinations that already hold something, so the table test can compare success, error and
 * what a failure leaves behind. The permission test reads in a forked child, because giving up
 * root cannot be undone in the test process.
 */
#include "core/read_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/string_buffer.h"
#include "core/tempfile.h"
#include "core/write_file.h"

namespace {

class read_file_test : public ::testing::Test {
protected:
    void SetUp() override {
        dir.reset(create_tempdir());
        // A fatal failure in SetUp keeps the test body from running, so the tests use dir without
        // checking it.
        ASSERT_NE(dir, nullptr);
    }

    std::string make_file(char const* name, std::string const& content) {
        std::string path = std::string(dir->path()) + "/" + name;
        // Fatal assertions need a function returning void, so this one can only record the failure
        // and go on.
        EXPECT_TRUE(write_file(path.c_str(), content.data(), content.size(), 0));
        return path;
    }

    std::unique_ptr<tempfile> dir;
};

// What each overload does with one file and limit; the old content of the
// destinations is "old".
struct outcome {
    bool ok_raw, ok_buffer, ok_string;
    read_file_error error_raw = read_file_error::io_error, error_buffer = read_file_error::io_error,
                    error_string = read_file_error::io_error;
    std::string raw, buffer, string;
};

outcome read_all_ways(char const* path, unsigned long max_size) {
    outcome o;
    // If a failed read left this pointer alone, the copy below would read from address 1.
    unsigned char* data = reinterpret_cast<unsigned char*>(1);  // must be reset
    unsigned long size = 99;
    o.ok_raw = read_file(path, max_size, &data, &size, &o.error_raw);
    if (data) o.raw.assign(reinterpret_cast<char*>(data), size);
    else EXPECT_EQ(size, 0u);
    // The array belongs to the caller; after a failed or empty read the pointer is null and this
    // does nothing.
    delete[] data;

    string_buffer buffer;
    buffer.append(substring("old"));
    o.ok_buffer = read_file(path, &buffer, max_size, &o.error_buffer);
    o.buffer = buffer.str();

    o.string = "old";
    o.ok_string = read_file(path, &o.string, max_size, &o.error_string);
    return o;
}

TEST_F(read_file_test, reads_up_to_the_limit_and_reports_each_failure) {
    std::string const content(1000, 'x');
    std::string const exact = make_file("exact", content);
    std::string const empty = make_file("empty", "");
    std::string const missing = std::string(dir->path()) + "/missing";
    std::string const folder = dir->path();

    // The limit is inclusive: 1000 bytes pass at 1000 and fail at 999, and an empty file passes
    // even at 0. A failure must leave "old" in both the string and the buffer, while success
    // replaces it rather than appending.
    struct {
        std::string path;
        unsigned long max_size;
        bool ok;
        read_file_error error;  // when not ok
        std::string content;    // of the string destination afterwards
    } const cases[] = {
        {exact, 1000, true, {}, content},
        {exact, 999, false, read_file_error::too_large, "old"},
        {exact, 0x40000000, true, {}, content},
        {empty, 0, true, {}, ""},
        {missing, 1000, false, read_file_error::not_found, "old"},
        {folder, 0x40000000, false, read_file_error::is_directory, "old"},
        {exact + "/below", 1000, false, read_file_error::io_error, "old"},  // ENOTDIR
    };
    for (auto const& c : cases) {
        outcome const o = read_all_ways(c.path.c_str(), c.max_size);
        SCOPED_TRACE(c.path + " limit " + std::to_string(c.max_size));
        EXPECT_EQ(o.ok_raw, c.ok);
        EXPECT_EQ(o.ok_buffer, c.ok);
        EXPECT_EQ(o.ok_string, c.ok);
        EXPECT_EQ(o.string, c.content);
        EXPECT_EQ(o.buffer, c.content);
        // The raw overload has nothing before the call to keep.
        EXPECT_EQ(o.raw, c.ok ? c.content : "");
        if (!c.ok) {
            EXPECT_EQ(o.error_raw, c.error);
            EXPECT_EQ(o.error_buffer, c.error);
            EXPECT_EQ(o.error_string, c.error);
        }
    }
}

TEST_F(read_file_test, an_empty_file_gives_a_null_buffer) {
    std::string const empty = make_file("empty", "");
    unsigned char* data = reinterpret_cast<unsigned char*>(1);
    unsigned long size = 5;
    EXPECT_TRUE(read_file(empty.c_str(), 10, &data, &size, nullptr));
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(size, 0u);
}

// Files under /proc report a length of 0 however much they hold.
TEST_F(read_file_test, a_file_the_system_sizes_as_zero_reads_as_empty) {
    // The old content shows that a successful read of nothing still clears the destination.
    std::string content = "old";
    EXPECT_TRUE(read_file("/proc/self/status", &content, 0x40000000, nullptr));
    EXPECT_EQ(content, "");
}

TEST_F(read_file_test, binary_content_comes_back_byte_for_byte) {
    std::string content;
    // 7 shares no factor with 256, so the bytes run through all 256 values, zero and line breaks
    // included, before repeating.
    for (int i = 0; i < 70000; ++i) content += static_cast<char>(i * 7 % 256);
    std::string const path = make_file("binary", content);
    std::string read;
    ASSERT_TRUE(read_file(path.c_str(), &read, 0x40000000, nullptr));
    EXPECT_EQ(read, content);
    string_buffer buffer;
    // The limit here is exactly the file's size, the largest content it admits.
    ASSERT_TRUE(read_file(path.c_str(), &buffer, content.size(), nullptr));
    EXPECT_EQ(buffer.str(), content);
}

// Root reads every file, so the refusal is shown by a child that gave up
// root for the unprivileged "nobody" ids.
TEST_F(read_file_test, an_unreadable_file_is_access_denied) {
    std::string const path = make_file("secret", "hidden");
    // Only the owner may read now. When the test runs as root, the file is root's and the child's
    // new ids are refused.
    ASSERT_EQ(chmod(path.c_str(), 0600), 0);
    ASSERT_EQ(chmod(dir->path(), 0755), 0);  // the folder itself may be entered
    if (geteuid() != 0) {
        // Without root the ids cannot be changed, so the owner's own permission is removed
        // instead, and the test is skipped if the user can read the file even then.
        ASSERT_EQ(chmod(path.c_str(), 0), 0);
        if (access(path.c_str(), R_OK) == 0) GTEST_SKIP() << "this user reads files without read permission";
    }

    pid_t const child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The group has to change first, since setgid needs the root rights that setuid gives up.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(10);
        std::string content = "old";
        read_file_error error = read_file_error::io_error;
        bool const ok = read_file(path.c_str(), &content, 100, &error);
        // Assertions made in the child would not reach the parent's results, so each outcome has
        // its own exit code. _exit also skips the exit handlers and buffered output copied from
        // the parent.
        if (ok) _exit(11);
        if (content != "old") _exit(12);
        _exit(error == read_file_error::access_denied ? 0 : 20 + static_cast<int>(error));
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "10: could not drop root; 11: read; 12: output changed; 20+: other error";
}

TEST(read_file_error, comes_from_errno) {
    EXPECT_EQ(read_file_error_from_errno(ENOENT), read_file_error::not_found);
    EXPECT_EQ(read_file_error_from_errno(EOVERFLOW), read_file_error::not_found);
    EXPECT_EQ(read_file_error_from_errno(EACCES), read_file_error::access_denied);
    EXPECT_EQ(read_file_error_from_errno(EISDIR), read_file_error::is_directory);
    EXPECT_EQ(read_file_error_from_errno(EFBIG), read_file_error::too_large);
    EXPECT_EQ(read_file_error_from_errno(EIO), read_file_error::io_error);
    // EPERM falls under io_error, unlike EACCES, so not every permission error becomes
    // access_denied.
    EXPECT_EQ(read_file_error_from_errno(EPERM), read_file_error::io_error);
}

TEST_F(read_file_test, flength_rewinds_to_the_start) {
    std::string const path = make_file("ten", "0123456789");
    FILE* file = utf8_fopen(path.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    // Starting from position 4 makes the rewind visible: a position merely restored would be 4,
    // and one left at the end 10.
    ASSERT_EQ(std::fseek(file, 4, SEEK_SET), 0);
    EXPECT_EQ(flength(file), 10);
    EXPECT_EQ(std::ftell(file), 0);
    std::fclose(file);
}

}  // namespace
