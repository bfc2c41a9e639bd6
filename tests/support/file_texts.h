#pragma once
// Whole files read, written and stat-ed by tests, failing the test when the
// file system refuses.

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <string>

#include "core/read_file.h"
#include "core/write_file.h"

namespace test_support {

inline std::string read_whole(std::string const& path) {
    std::string text;
    EXPECT_TRUE(read_file(path.c_str(), &text, 0x40000000, nullptr)) << path;
    return text;
}

inline void write_whole(std::string const& path, std::string const& text) {
    ASSERT_TRUE(write_file(path.c_str(), text.data(), text.size(), 0)) << path;
}

// The permission bits, set-id and sticky bits included.
inline unsigned int mode_of(std::string const& path) {
    struct stat st;
    EXPECT_EQ(stat(path.c_str(), &st), 0) << path;
    return st.st_mode & 07777;
}

}  // namespace test_support
