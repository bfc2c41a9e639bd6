/*
 * Tests read_write_lock with real threads: writers kept apart from everyone, a read hold upgraded
 * and downgraded again, and the order in which a waiting writer and a later reader get in. The
 * ordering test must know that a thread is blocked inside the lock, so wait_until_blocked polls
 * its state in /proc through thread_state. Flags and counters that threads check on each other are
 * atomics, while the plain values rely on the tested lock or on a join.
 */
#include "core/read_write_lock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <mutex>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/clock.h"
#include "core/semaphore.h"
#include "core/thread.h"

namespace {

// Readers and writers check who else is inside: never a writer beside anyone.
TEST(read_write_lock_threads, writers_are_alone_and_readers_share) {
    read_write_lock lock;
    std::atomic<int> readers_inside{0}, writers_inside{0}, max_readers{0};
    std::atomic<int> violations{0};
    long protected_value = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 6; ++t) {
        threads.emplace_back([&, t] {
            std::mt19937 rng(t);
            for (int i = 0; i < 3000; ++i) {
                if (rng() % 4 == 0) {
                    write_lock_guard hold(&lock);
                    // fetch_add returns the count from before, so anything but 0 means another
                    // writer was inside. Readers make the matching check, which catches an overlap
                    // whichever side came in first.
                    if (writers_inside.fetch_add(1) != 0 || readers_inside.load() != 0) violations.fetch_add(1);
                    protected_value = protected_value + 1;
                    writers_inside.fetch_sub(1);
                } else {
                    read_lock_guard hold(&lock);
                    int const now = readers_inside.fetch_add(1) + 1;
                    if (writers_inside.load() != 0) violations.fetch_add(1);
                    int seen = max_readers.load();
                    while (now > seen && !max_readers.compare_exchange_weak(seen, now)) {
                    }
                    volatile long read = protected_value;
                    (void)read;
                    readers_inside.fetch_sub(1);
                }
            }
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(violations.load(), 0);
    EXPECT_GT(protected_value, 0);
}

TEST(read_write_lock_threads, upgrade_writes_and_downgrade_reads_again) {
    read_write_lock lock;
    int value = 0;
    lock.lock_read();
    {
        // The guard turns the read hold into a write hold and back at the closing brace, so the
        // unlock_read further down is still owed.
        upgrade_lock_guard write(&lock);
        value = 1;
    }
    // Back to reading: another reader gets in beside us, a writer does not.
    std::atomic<bool> reader_in{false}, writer_in{false};
    std::thread reader([&] {
        read_lock_guard hold(&lock);
        reader_in.store(true);
    });
    // This thread still holds its read lock, so the join can only return if the downgrade lets
    // other readers in.
    reader.join();
    EXPECT_TRUE(reader_in.load());
    std::thread writer([&] {
        write_lock_guard hold(&lock);
        writer_in.store(true);
        value = 2;
    });
    // Gives a wrongly admitted writer time to show itself; a writer thread that starts late cannot
    // make the check fail.
    sleep_in_ms(20);
    EXPECT_FALSE(writer_in.load());
    lock.unlock_read();
    writer.join();
    EXPECT_EQ(value, 2);
}

// The state letter of a thread of this process: 'S' while it sleeps on a
// futex (here: waiting inside the lock).
char thread_state(int tid) {
    std::ifstream stat("/proc/self/task/" + std::to_string(tid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The thread's name stands in parentheses and may itself contain ")", so the last one is
    // sought. In "12 (a) b) S 1" the state is two characters past it.
    size_t const paren = text.rfind(')');
    return paren == std::string::npos || paren + 2 >= text.size() ? '?' : text[paren + 2];
}

// Until the thread sleeps, or has already got through.
void wait_until_blocked(std::atomic<int> const& tid, std::atomic<bool> const& through) {
    while (tid.load() == 0) sleep_in_ms(1);
    // Passing this limit is not reported here; the function just returns and the caller's own
    // checks decide.
    int64_t const give_up = time_now_milliseconds() + 10000;
    while (!through.load() && thread_state(tid.load()) != 'S' && time_now_milliseconds() < give_up) sleep_in_ms(1);
}

TEST(read_write_lock_threads, a_reader_arriving_while_a_writer_waits_comes_after_the_writer) {
    read_write_lock lock;
    std::mutex order_lock;
    std::string order;
    auto note = [&](char c) {
        std::lock_guard<std::mutex> hold(order_lock);
        order += c;
    };
    // This hold keeps the writer waiting, and the reader starts only after the wait for the
    // writer. A lock that let new readers pass a waiting writer would give "RW".
    lock.lock_read();
    std::atomic<int> writer_tid{0}, reader_tid{0};
    std::atomic<bool> writer_through{false}, reader_through{false};
    std::thread writer([&] {
        // Stored before the lock is requested, because the main thread needs the id while this
        // thread is blocked.
        writer_tid.store(current_thread_id());
        write_lock_guard hold(&lock);
        // Noted while the lock is held, so the letters follow the order of admission.
        note('W');
        writer_through.store(true);
    });
    wait_until_blocked(writer_tid, writer_through);
    std::thread reader([&] {
        reader_tid.store(current_thread_id());
        read_lock_guard hold(&lock);
        note('R');
        reader_through.store(true);
    });
    wait_until_blocked(reader_tid, reader_through);
    lock.unlock_read();
    writer.join();
    reader.join();
    EXPECT_EQ(order, "WR");
}

}  // namespace
