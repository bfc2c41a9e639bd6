#include "core/spin_lock.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

TEST(spin_lock, try_lock_fails_while_held) {
    spin_lock lock;
    EXPECT_TRUE(lock.try_lock());
    EXPECT_FALSE(lock.try_lock());
    lock.unlock();
    EXPECT_TRUE(lock.try_lock());
    lock.unlock();
}

// Unsynchronised increments under the lock: a lost update, or a race the
// thread sanitizer sees, means the lock let two threads in.
TEST(spin_lock_threads, excludes_other_threads) {
    spin_lock lock;
    long counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 6; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 20000; ++i) {
                lock.lock();
                counter = counter + 1;
                lock.unlock();
            }
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(counter, 6 * 20000);
}

}  // namespace
