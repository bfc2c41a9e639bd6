/*
 * Tests shared memory segments through a creating and an opening handle in one process, and looks
 * at /dev/shm to see the mode, size and name the system really holds. Names come from fresh_name,
 * and the tests that make segments close their handles and unlink the names themselves. Failures
 * are judged by both the empty handle and the exact error text.
 */
#include "core/shared_memory.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

namespace {

std::string fresh_name(char const* what) {
    static int counter = 0;
    // The process id keeps parallel runs apart, and the counter keeps names within one run apart.
    return "corv_test_" + std::to_string(getpid()) + "_" + what + "_" + std::to_string(++counter);
}

TEST(shared_memory, a_created_segment_is_zeroed_owner_only_and_seen_by_an_opener) {
    std::string const name = fresh_name("seg");
    std::string error;
    shm_handle created = create_shared_memory(name.c_str(), 65536, &error);
    ASSERT_NE(created.address, nullptr) << error;
    EXPECT_EQ(created.size, 65536u);
    auto* bytes = static_cast<unsigned char*>(created.address);
    EXPECT_EQ(std::count(bytes, bytes + 65536, 0), 65536);

    struct stat info;
    ASSERT_EQ(stat(("/dev/shm/" + name).c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0077, 0u) << "group and others get no access";
    EXPECT_EQ(info.st_size, 65536);

    shm_handle opened = open_shared_memory(name.c_str(), 65536, &error);
    ASSERT_NE(opened.address, nullptr) << error;
    // 65530 + 6 is 65536, so this touches the last bytes of the segment and shows that both
    // mappings reach its end.
    std::memcpy(bytes + 65530, "shared", 6);
    EXPECT_EQ(std::memcmp(static_cast<char*>(opened.address) + 65530, "shared", 6), 0);

    unlink_shared_memory(name.c_str());
    EXPECT_NE(access(("/dev/shm/" + name).c_str(), F_OK), 0) << "the name is gone";
    EXPECT_EQ(std::memcmp(static_cast<char*>(opened.address) + 65530, "shared", 6), 0) << "the mappings stay";
    close_shared_memory(opened);
    close_shared_memory(created);
}

TEST(shared_memory, failures_leave_an_empty_handle_and_say_why) {
    std::string const taken = fresh_name("taken");
    std::string error;
    // This segment stays alive through the loop: its name causes the "Already exists" case and its
    // 4096 bytes the "Too small" one.
    shm_handle first = create_shared_memory(taken.c_str(), 4096, &error);
    ASSERT_NE(first.address, nullptr) << error;

    struct failure {
        bool create;
        std::string name;
        unsigned long size;
        char const* text;
    } const cases[] = {
        {false, fresh_name("missing"), 4096, "Does not exist"},
        {true, taken, 4096, "Already exists"},
        {true, "has/slash", 4096, "Invalid name"},
        // Mapping past the end of a segment would fault on first touch.
        {false, taken, 8192, "Too small"},
    };
    for (auto const& c : cases) {
        // A text left from the case before must not pass for this one's.
        error.clear();
        shm_handle h = c.create ? create_shared_memory(c.name.c_str(), c.size, &error)
                                : open_shared_memory(c.name.c_str(), c.size, &error);
        EXPECT_EQ(h.address, nullptr) << c.text;
        EXPECT_EQ(h.size, 0u) << c.text;
        EXPECT_EQ(error, c.text);
    }
    close_shared_memory(first);
    unlink_shared_memory(taken.c_str());
}

TEST(shared_memory, error_texts_name_the_common_causes_and_number_the_rest) {
    // ENOSPC, 28 on Linux, stands for the codes without a text of their own.
    struct {
        int err;
        char const* text;
    } const cases[] = {
        {ENOENT, "Does not exist"},       {EACCES, "Permission denied"},   {EEXIST, "Already exists"},
        {EINVAL, "Invalid name"},         {EMFILE, "Too many open files"}, {ENAMETOOLONG, "Name too long"},
        {ENOSPC, "Unknown Error 28"},
    };
    for (auto const& c : cases) EXPECT_EQ(shared_memory_error_text(c.err), c.text);
}

}  // namespace
