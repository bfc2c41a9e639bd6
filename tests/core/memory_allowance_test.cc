/*
 * Checks how available memory and the process's group are read from text, and how an address-space
 * limit bounds the allowance. The text cases are literals, independent of the machine. The last
 * test lowers this process's own RLIMIT_AS around a single call.
 */
#include "core/memory_allowance.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>

#include <gtest/gtest.h>

namespace {

TEST(memory_allowance_test, mem_available_is_read_from_its_own_line) {
    struct meminfo_case {
        char const* text;
        uint64_t bytes;
    };
    // UINT64_MAX means no usable figure, as distinct from a real 0 kB.
    meminfo_case const cases[] = {
        {"MemTotal:       32768000 kB\nMemFree:         1000 kB\nMemAvailable:   21141612 kB\n", 21141612ull * 1024},
        {"MemAvailable: 0 kB\n", 0},
        {"MemTotal:       32768000 kB\nMemFree:         1000 kB\n", UINT64_MAX},
        {"XMemAvailable: 5 kB\n", UINT64_MAX},
        {"MemAvailable: kB\n", UINT64_MAX},
        {"", UINT64_MAX},
    };
    for (meminfo_case const& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(mem_available_of(c.text), c.bytes);
    }
}

TEST(memory_allowance_test, the_unified_group_is_the_line_of_hierarchy_zero) {
    struct cgroup_case {
        char const* text;
        char const* group;
    };
    // The root group and a missing line both give an empty string, and 10:: must not pass for 0::.
    cgroup_case const cases[] = {
        {"0::/user.slice/user-1000.slice/session-2.scope\n", "/user.slice/user-1000.slice/session-2.scope"},
        {"4:memory:/a\n0::/b\n", "/b"},
        {"0::/\n", ""},
        {"4:memory:/a\n1:cpu:/\n", ""},
        {"10::/not-zero\n", ""},
        {"", ""},
    };
    for (cgroup_case const& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(unified_cgroup_of(c.text).str(), c.group);
    }
}

TEST(memory_allowance_test, an_address_space_limit_bounds_the_allowance) {
    uint64_t const before = memory_allowance();
    ASSERT_GT(before, 0u);
    rlimit saved;
    ASSERT_EQ(getrlimit(RLIMIT_AS, &saved), 0);
    // A limit far above what the process maps but below the machine's memory.
    FILE* statm = std::fopen("/proc/self/statm", "r");
    ASSERT_NE(statm, nullptr);
    unsigned long long mapped = 0;
    ASSERT_EQ(std::fscanf(statm, "%llu", &mapped), 1);
    std::fclose(statm);
    uint64_t const headroom = uint64_t(64) << 20;
    // The first statm field counts pages, hence the page size. The hard limit is kept, since an
    // unprivileged process could not raise it again.
    rlimit const limited{rlim_t(mapped * uint64_t(sysconf(_SC_PAGESIZE)) + headroom), saved.rlim_max};
    if (limited.rlim_cur > saved.rlim_max) GTEST_SKIP() << "the hard limit is lower than the test needs";
    ASSERT_EQ(setrlimit(RLIMIT_AS, &limited), 0);
    uint64_t const within = memory_allowance();
    // Restored before the checks, so a failed one cannot leave later tests limited.
    ASSERT_EQ(setrlimit(RLIMIT_AS, &saved), 0);
    EXPECT_LE(within, headroom);
    // More than 32 MiB of the 64 must remain, which leaves slack for memory mapped after statm was
    // read.
    EXPECT_GT(within, headroom / 2);
}

}  // namespace
