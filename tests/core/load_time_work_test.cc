#include "core/load_time_work.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "core/thread.h"

namespace {

std::atomic<bool> released{false};
std::atomic<bool> finished{false};

void work_until_released() {
    while (!released.load()) sleep_in_ms(1);
    finished.store(true);
}

TEST(load_time_work_threads, a_wait_returns_only_once_the_work_has_finished) {
    start_load_time_work(work_until_released);
    std::atomic<bool> waited{false};
    std::thread waiter([&] {
        wait_for_load_time_work();
        EXPECT_TRUE(finished.load()) << "the wait ended before the work";
        waited.store(true);
    });
    // However long the work takes, the waiter is still waiting for it.
    sleep_in_ms(50);
    EXPECT_FALSE(waited.load());
    released.store(true);
    waiter.join();
    EXPECT_TRUE(waited.load());
    // Nothing runs any more: the wait answers at once, on any thread.
    wait_for_load_time_work();
    EXPECT_TRUE(finished.load());
}

}  // namespace
