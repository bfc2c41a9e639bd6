/*
 * Checks that a counting semaphore hands out exactly the units it was given, that its timed wait
 * reports a timeout as false, and that a signal wakes a waiter in another thread.
 */
#include "core/semaphore.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "core/clock.h"

namespace {

TEST(semaphore, units_are_taken_as_many_times_as_they_were_given) {
    semaphore s(2);
    EXPECT_TRUE(s.try_wait());
    EXPECT_TRUE(s.try_wait());
    EXPECT_FALSE(s.try_wait());
    s.signal();
    // The signal has already left a unit, so this wait returns at once instead of hanging the
    // test.
    s.wait();
    EXPECT_FALSE(s.try_wait());
}

TEST(semaphore, timed_wait_of_zero_takes_a_unit_only_when_one_is_there) {
    semaphore s(0);
    EXPECT_FALSE(s.timed_wait(0));
    s.signal();
    EXPECT_TRUE(s.timed_wait(0));
    EXPECT_FALSE(s.timed_wait(0));
}

TEST(semaphore, timed_wait_times_out_no_earlier_than_asked) {
    semaphore s(0);
    for (unsigned int ms : {1u, 30u, 250u}) {
        int64_t const before = time_now_nanoseconds();
        EXPECT_FALSE(s.timed_wait(ms));
        EXPECT_GE(time_now_nanoseconds() - before, int64_t(ms) * 1000000) << ms << " ms";
    }
}

TEST(semaphore_threads, a_signal_from_another_thread_ends_a_wait) {
    semaphore ping(0), pong(0);
    std::atomic<int> seen{0};
    std::thread partner([&] {
        for (int i = 0; i < 200; ++i) {
            ping.wait();
            // The relaxed store orders nothing itself: the check below relies on signal and wait
            // to make it visible, and the partner cannot go past i + 1 before the next ping.
            seen.store(i + 1, std::memory_order_relaxed);
            pong.signal();
        }
    });
    for (int i = 0; i < 200; ++i) {
        ping.signal();
        // Long enough never to time out; the wait ends on the signal.
        ASSERT_TRUE(pong.timed_wait(60000));
        EXPECT_EQ(seen.load(std::memory_order_relaxed), i + 1);
    }
    partner.join();
}

}  // namespace
