#include "core/allocated_size.h"

#include <malloc.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/memory_arena.h"
#include "core/string_buffer.h"
#include "tests/support/oracle.h"

namespace {

std::string own_executable() {
    char path[4096];
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    return n > 0 ? std::string(path, size_t(n)) : std::string();
}

bool exact_mode() {
    char const* text = std::getenv("MALLOC_CHECK_");
    return text && std::atoi(text) > 0;
}

TEST(get_allocated_size, reports_the_usable_size) {
    if (exact_mode()) GTEST_SKIP() << "MALLOC_CHECK_ is set in this environment";
    for (unsigned long n : {1ul, 24ul, 1000ul, 5000ul, 100000ul}) {
        void* block = std::malloc(n);
        EXPECT_EQ(get_allocated_size(n, block), malloc_usable_size(block));
        EXPECT_GE(get_allocated_size(n, block), n);
        std::free(block);
    }
}

// The environment variable is read once per process, so the exact sizes are
// checked in a child run of this program with MALLOC_CHECK_=3. The tests it
// runs are disabled in an ordinary run.
TEST(get_allocated_size, exact_sizes_under_malloc_check) {
    std::string self = own_executable();
    ASSERT_FALSE(self.empty());
    auto run = test_support::run_command({"env", "MALLOC_CHECK_=3", self, "--gtest_also_run_disabled_tests",
                                          "--gtest_filter=exact_sizes.DISABLED_*"});
    EXPECT_EQ(run.exit_status, 0) << run.out;
    EXPECT_NE(run.out.find("[  PASSED  ] 3 tests"), std::string::npos) << run.out;
}

TEST(exact_sizes, DISABLED_string_buffer_capacity_is_what_was_asked) {
    ASSERT_TRUE(exact_mode()) << "run with MALLOC_CHECK_=3";
    char probe;
    EXPECT_EQ(get_allocated_size(77, &probe), 77u);

    string_buffer exact;
    exact.reserve_exact(1000);
    EXPECT_EQ(exact.capacity, 1000u);
    exact.resize(1500);
    EXPECT_EQ(exact.capacity, 1500u);

    // Appends double from 512: the capacity runs through the powers of two.
    string_buffer doubling;
    std::vector<unsigned long> seen;
    for (int i = 0; i < 5000; ++i) {
        doubling += 'x';
        if (seen.empty() || seen.back() != doubling.capacity) seen.push_back(doubling.capacity);
    }
    EXPECT_EQ(seen, (std::vector<unsigned long>{512, 1024, 2048, 4096, 8192}));
}

// Returns the sizes of the blocks an arena fills with one-byte allocations:
// a block holds (size - 8) of them, and the next one starts elsewhere.
std::vector<unsigned long> block_sizes(memory_arena* arena, int blocks) {
    std::vector<unsigned long> sizes;
    char* previous = static_cast<char*>(arena->alloc(1));
    unsigned long run = 1;
    while (int(sizes.size()) < blocks) {
        char* p = static_cast<char*>(arena->alloc(1));
        if (p == previous + 1) {
            ++run;
        } else {
            sizes.push_back(run + 8);
            run = 1;
        }
        previous = p;
    }
    return sizes;
}

TEST(exact_sizes, DISABLED_arena_blocks_double_up_to_the_maximum) {
    ASSERT_TRUE(exact_mode()) << "run with MALLOC_CHECK_=3";
    memory_arena growing;
    growing.set_block_size(1024, 65536);
    EXPECT_EQ(block_sizes(&growing, 9),
              (std::vector<unsigned long>{1024, 2048, 4096, 8192, 16384, 32768, 65536, 65536, 65536}));

    // A maximum that is not a doubling of the first size is still the cap.
    memory_arena capped;
    capped.set_block_size(1000, 3000);
    EXPECT_EQ(block_sizes(&capped, 4), (std::vector<unsigned long>{1000, 2000, 3000, 3000}));

    memory_arena fixed(4096);
    EXPECT_EQ(block_sizes(&fixed, 3), (std::vector<unsigned long>{4096, 4096, 4096}));
}

TEST(exact_sizes, DISABLED_arena_request_larger_than_a_block) {
    ASSERT_TRUE(exact_mode()) << "run with MALLOC_CHECK_=3";
    memory_arena arena(4096);
    char* big = static_cast<char*>(arena.alloc(5000));
    // The block is exactly 5008 bytes, so nothing fits behind the request.
    char* next = static_cast<char*>(arena.alloc(1));
    EXPECT_NE(next, big + 5000);

    // A block made for a large request still counts as a step of the growth.
    memory_arena growing;
    growing.set_block_size(1024, 8192);
    growing.alloc(1);
    char* large = static_cast<char*>(growing.alloc(100000));
    large[99999] = 'x';
    EXPECT_EQ(block_sizes(&growing, 3), (std::vector<unsigned long>{4096, 8192, 8192}));
}

}  // namespace
