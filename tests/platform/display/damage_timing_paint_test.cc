// The benchmarks' damage timing harness times a key to the end of the paint
// it starts: a program that moves its shown pixels with a copy before it
// paints the rest is timed to the rest, not to the copy. It times a start to
// the first paint inside the program's own window: not to another window's
// paint, nor to the map.

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/child_process.h"
#include "tests/support/display_rig.h"

namespace {

TEST(damage_timing, a_key_is_timed_to_the_paint_that_follows_its_copy) {
#ifndef DAMAGE_TIMING
    GTEST_SKIP() << "the benchmarks' harness is not built";
#else
    test_support::display_rig rig;
    if (!rig.error().empty()) GTEST_SKIP() << rig.error();
    // The window paints the rest 2 ms after each copy.
    int const keys = 15;
    test_support::child_result const result = test_support::run_child(
        {DAMAGE_TIMING, "keys", std::to_string(keys), SPLIT_PAINT_WINDOW, "2"}, rig.environment());
    ASSERT_EQ(result.status, 0) << result.err;
    std::vector<double> times;
    std::istringstream lines(result.out);
    for (double ms = 0; lines >> ms;) times.push_back(ms);
    ASSERT_EQ(times.size(), static_cast<size_t>(keys)) << result.out;
    std::sort(times.begin(), times.end());
    // A key whose paint the load delays past the harness's wait may still
    // end at its copy; most may not.
    EXPECT_GE(times[times.size() / 2], 2.0) << result.out;
#endif
}

TEST(damage_timing, a_start_is_timed_to_the_first_paint_inside_the_programs_window) {
#ifndef DAMAGE_TIMING
    GTEST_SKIP() << "the benchmarks' harness is not built";
#else
    test_support::display_rig rig;
    if (!rig.error().empty()) GTEST_SKIP() << rig.error();
    // The program paints a large window beside its own at once, maps its
    // own without a background and fills it this long after the map; the
    // "start" and "mapped" modes end within milliseconds.
    int const delay_ms = 400;
    int const starts = 3;
    test_support::child_result const result = test_support::run_child(
        {DAMAGE_TIMING, "painted", std::to_string(starts), LATE_PAINT_WINDOW, std::to_string(delay_ms)},
        rig.environment());
    ASSERT_EQ(result.status, 0) << result.err;
    std::vector<double> times;
    std::istringstream lines(result.out);
    for (double ms = 0; lines >> ms;) times.push_back(ms);
    ASSERT_EQ(times.size(), static_cast<size_t>(starts)) << result.out;
    for (double ms : times) EXPECT_GE(ms, delay_ms) << result.out;
#endif
}

}  // namespace
