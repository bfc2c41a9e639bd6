// The release after an idle time on the real GLib loop: it never comes
// sooner than the idle time after the last use, comes once when the uses
// stop, and not at all once stopped.

#include <glib.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/idle_release_timer.h"

namespace {

constexpr int idle_ms = 200;

// Turns the default context until `done` holds or `limit_ms` pass.
template <class F>
void run_loop_for(int limit_ms, F done) {
    int64_t const end = g_get_monotonic_time() + int64_t(limit_ms) * 1000;
    while (!done() && g_get_monotonic_time() < end) {
        if (!g_main_context_iteration(nullptr, FALSE)) g_usleep(1000);
    }
}

struct released_log {
    int64_t last_use = 0;
    std::vector<int64_t> waits;  // from the last use to each release, in microseconds
};

TEST(idle_release_timer, uses_hold_the_release_off_and_one_comes_an_idle_time_after_the_last) {
    released_log log;
    idle_release_timer timer(idle_ms, [&] { log.waits.push_back(g_get_monotonic_time() - log.last_use); });
    // Uses every 10 ms for three idle times.
    int64_t const uses_end = g_get_monotonic_time() + 3 * idle_ms * 1000;
    while (g_get_monotonic_time() < uses_end) {
        log.last_use = g_get_monotonic_time();
        timer.used();
        run_loop_for(10, [] { return false; });
    }
    run_loop_for(10 * idle_ms, [&] { return !log.waits.empty() && !timer.pending(); });
    // Any further one would come within another idle time.
    run_loop_for(2 * idle_ms, [] { return false; });
    ASSERT_FALSE(log.waits.empty()) << "no release after the uses stopped";
    // A stalled loop may release between uses, but never early.
    for (int64_t wait : log.waits) EXPECT_GE(wait, int64_t(idle_ms) * 1000);
    EXPECT_FALSE(timer.pending());
    size_t const after_last = log.waits.size();
    EXPECT_EQ(after_last, 1u) << "released while still used, or more than once";
}

TEST(idle_release_timer, a_stopped_timer_releases_nothing_until_used_again) {
    int releases = 0;
    idle_release_timer timer(idle_ms, [&] { ++releases; });
    timer.used();
    timer.stop();
    EXPECT_FALSE(timer.pending());
    run_loop_for(3 * idle_ms, [] { return false; });
    EXPECT_EQ(releases, 0);
    timer.used();
    run_loop_for(10 * idle_ms, [&] { return releases > 0; });
    EXPECT_EQ(releases, 1);
}

TEST(idle_release_timer, a_release_that_uses_again_arms_the_next) {
    int releases = 0;
    idle_release_timer* shared = nullptr;
    idle_release_timer timer(idle_ms, [&] {
        if (++releases == 1) shared->used();
    });
    shared = &timer;
    timer.used();
    run_loop_for(20 * idle_ms, [&] { return releases == 2; });
    EXPECT_EQ(releases, 2);
    EXPECT_FALSE(timer.pending());
}

}  // namespace
