/*
 * Checks clock readings, deadline arithmetic and time formatting. Since real time cannot be
 * predicted, the tests take readings in a known order and compare neighbours, or ask Python for
 * the same value, while deadlines use fixed inputs.
 */
#include "core/clock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/support/oracle.h"

namespace {

// Python reads the same clocks; its readings must fall between ours taken
// before and after it ran.
TEST(clock, monotonic_and_wall_clocks_agree_with_python) {
    // CLOCK_MONOTONIC is shared by all processes on the system, so readings from the child can be
    // compared with ours.
    int64_t const monotonic_before = time_now_nanoseconds();
    int64_t const wall_before = posix_time_now_nanoseconds();
    std::string out = test_support::run_python(
        "import time\n"
        "print(time.clock_gettime_ns(time.CLOCK_MONOTONIC))\n"
        "print(time.time_ns())\n");
    int64_t const monotonic_after = time_now_nanoseconds();
    int64_t const wall_after = posix_time_now_nanoseconds();
    size_t const newline = out.find('\n');
    // Without a newline there are no two readings to parse.
    ASSERT_NE(newline, std::string::npos);
    int64_t const python_monotonic = std::atoll(out.substr(0, newline).c_str());
    int64_t const python_wall = std::atoll(out.substr(newline + 1).c_str());
    EXPECT_LE(monotonic_before, python_monotonic);
    EXPECT_GE(monotonic_after, python_monotonic);
    EXPECT_LE(wall_before, python_wall);
    EXPECT_GE(wall_after, python_wall);
}

TEST(clock, the_units_are_views_of_one_monotonic_clock) {
    int64_t const ns = time_now_nanoseconds();
    int64_t const us = time_now_microseconds();
    int64_t const ms = time_now_milliseconds();
    double const s = time_now_seconds();
    int64_t const ns_after = timestamp_now();
    // The earlier, finer reading is divided down, because the later one is truncated: 1999 ns and
    // 1 us agree as 1 <= 1, but 1 us scaled up to 1000 ns would seem to run backwards.
    EXPECT_LE(ns / 1000, us);
    EXPECT_LE(us / 1000, ms);
    EXPECT_LE(ms, ns_after / 1000000);
    EXPECT_LE(timestamp_to_seconds(ns), s);
    EXPECT_LE(s, timestamp_to_seconds(ns_after));
    EXPECT_DOUBLE_EQ(timestamp_to_seconds(1500000000), 1.5);
    EXPECT_GE(seconds_since_startup(), 0.0);
}

TEST(clock, a_deadline_keeps_its_nanoseconds_below_a_second) {
    struct step {
        timespec start;
        unsigned int ms;
        timespec expected;
    };
    // Results keep tv_nsec below 1000000000 by carrying into the seconds: 999999999 ns plus 1 ms
    // is 1000999999 ns, so 11 s and 999999 ns. The last case is the largest 32-bit count of
    // milliseconds.
    step const cases[] = {
        {{10, 0}, 0, {10, 0}},
        {{10, 999999999}, 0, {10, 999999999}},
        {{10, 999999999}, 1, {11, 999999}},
        {{10, 999000000}, 1, {11, 0}},
        {{10, 500000000}, 1500, {12, 0}},
        {{10, 1}, 999, {10, 999000001}},
        {{0, 0}, 4294967295u, {4294967, 295000000}},
    };
    for (auto const& c : cases) {
        timespec got = timespec_after_milliseconds(c.start, c.ms);
        EXPECT_EQ(got.tv_sec, c.expected.tv_sec) << c.start.tv_sec << "s " << c.start.tv_nsec << "ns + " << c.ms;
        EXPECT_EQ(got.tv_nsec, c.expected.tv_nsec) << c.start.tv_sec << "s " << c.start.tv_nsec << "ns + " << c.ms;
    }
}

TEST(clock, local_time_formats_like_python_strftime) {
    // Leaving out the seconds lets two readings taken moments apart usually match.
    char const* format = "%Y-%m-%d %H:%M";
    // Retried when the minute turns between the two readings.
    for (int attempt = 0; attempt < 3; ++attempt) {
        std::string ours = time_now_format(format);
        std::string python = test_support::run_python(
            "import sys, time\nsys.stdout.write(time.strftime(sys.argv[1]))\n", {}, {format});
        if (ours == python) return;
    }
    ADD_FAILURE() << "time_now_format disagrees with Python's time.strftime";
}

TEST(clock, a_format_longer_than_the_buffer_gives_an_empty_text) {
    // Plain letters format to themselves, so 127 of them and the terminator fill 128 bytes. One
    // more gives an empty text, not a cut one.
    EXPECT_EQ(time_now_format(std::string(127, 'x').c_str()), std::string(127, 'x'));
    EXPECT_EQ(time_now_format(std::string(128, 'x').c_str()), "");
}

}  // namespace
