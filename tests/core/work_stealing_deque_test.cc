#include "core/work_stealing_deque.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "core/sanitizers.h"
#include "core/task.h"

namespace {

#if defined(CORVANE_THREAD_SANITIZER)
constexpr int scale = 8;  // the thread sanitizer is slow; keep the races but fewer rounds
#else
constexpr int scale = 1;
#endif

// Tasks that are only stored, never run: the deque sees their addresses.
struct inert_task : runnable_task {
    void run(task_pool*) override {}
    void child_done(runnable_task*) override {}
    void set_continuation(runnable_task*) override {}
};

class task_set {
public:
    explicit task_set(std::size_t n) : tasks(n), taken(n) {}
    runnable_task* operator[](std::size_t i) { return &tasks[i]; }
    std::size_t size() const { return tasks.size(); }
    // Records one taking; false for a pointer that is not ours.
    bool take(runnable_task* task) {
        auto* t = static_cast<inert_task*>(task);
        if (t < tasks.data() || t >= tasks.data() + tasks.size()) return false;
        taken[t - tasks.data()].fetch_add(1, std::memory_order_relaxed);
        return true;
    }
    int times_taken(std::size_t i) const { return taken[i].load(); }

private:
    std::vector<inert_task> tasks;
    std::vector<std::atomic<int>> taken;
};

TEST(work_stealing_deque, owner_takes_newest_and_thieves_oldest) {
    task_set set(5);
    work_stealing_deque deque;
    EXPECT_EQ(deque.pop(), nullptr);
    EXPECT_EQ(deque.steal(), nullptr);
    for (std::size_t i = 0; i < 5; ++i) deque.push(set[i]);
    EXPECT_EQ(deque.steal(), set[0]);
    EXPECT_EQ(deque.pop(), set[4]);
    EXPECT_EQ(deque.steal(), set[1]);
    EXPECT_EQ(deque.pop(), set[3]);
    EXPECT_EQ(deque.pop(), set[2]);
    EXPECT_EQ(deque.pop(), nullptr);
    EXPECT_EQ(deque.steal(), nullptr);
    // Empty again: the indices moved on, the order did not change.
    deque.push(set[0]);
    deque.push(set[1]);
    EXPECT_EQ(deque.steal(), set[0]);
    EXPECT_EQ(deque.steal(), set[1]);
    EXPECT_EQ(deque.steal(), nullptr);
}

TEST(work_stealing_deque, growth_doubles_and_keeps_every_task_in_order) {
    std::size_t const n = 3 * work_stealing_deque::initial_capacity + 5;
    task_set set(n);
    work_stealing_deque deque;
    EXPECT_EQ(deque.capacity(), work_stealing_deque::initial_capacity);
    // Take some first, so that the live tasks wrap around the array when it grows.
    for (std::size_t i = 0; i < 100; ++i) deque.push(set[i]);
    for (std::size_t i = 0; i < 100; ++i) ASSERT_EQ(deque.steal(), set[i]);
    for (std::size_t i = 0; i < n; ++i) deque.push(set[i]);
    EXPECT_EQ(deque.capacity(), 4 * work_stealing_deque::initial_capacity);
    EXPECT_EQ(deque.retired_count(), 2u);
    for (std::size_t i = 0; i < n / 2; ++i) ASSERT_EQ(deque.steal(), set[i]) << i;
    for (std::size_t i = n; i-- > n / 2;) ASSERT_EQ(deque.pop(), set[i]) << i;
    EXPECT_EQ(deque.pop(), nullptr);
}

// The last task, wanted by the owner and a thief at the same moment, goes to
// exactly one of them.
TEST(work_stealing_deque_threads, last_task_goes_to_owner_or_thief_never_both) {
    int const rounds = 20000 / scale;
    inert_task only;
    work_stealing_deque deque;
    std::atomic<int> round{-1};
    std::atomic<int> thief_done{-1};
    std::vector<unsigned char> thief_got(rounds);
    std::thread thief([&] {
        for (int r = 0; r < rounds; ++r) {
            while (round.load(std::memory_order_acquire) < r) {
            }
            thief_got[r] = deque.steal() != nullptr;
            thief_done.store(r, std::memory_order_release);
        }
    });
    int owner_wins = 0;
    int thief_wins = 0;
    for (int r = 0; r < rounds; ++r) {
        deque.push(&only);
        round.store(r, std::memory_order_release);
        bool const owner_got = deque.pop() != nullptr;
        while (thief_done.load(std::memory_order_acquire) < r) {
        }
        ASSERT_NE(owner_got, bool(thief_got[r])) << "round " << r;
        owner_got ? ++owner_wins : ++thief_wins;
        ASSERT_EQ(deque.pop(), nullptr);
    }
    thief.join();
    EXPECT_EQ(owner_wins + thief_wins, rounds);
}

// The owner pushes (growing the array whenever it outruns the thieves) and
// pops while thieves steal; every task is taken exactly once.
TEST(work_stealing_deque_threads, owner_and_thieves_take_each_task_once) {
    std::size_t const n = 400000 / scale;
    task_set set(n);
    work_stealing_deque deque;
    std::atomic<bool> owner_done{false};
    std::atomic<std::size_t> stolen{0};
    std::vector<std::thread> thieves;
    for (int t = 0; t < 4; ++t) {
        thieves.emplace_back([&] {
            std::size_t mine = 0;
            for (;;) {
                bool const finished = owner_done.load(std::memory_order_acquire);
                if (runnable_task* task = deque.steal()) {
                    ASSERT_TRUE(set.take(task));
                    ++mine;
                } else if (finished) {
                    break;
                }
            }
            stolen.fetch_add(mine);
        });
    }
    std::size_t popped = 0;
    for (std::size_t i = 0; i < n; ++i) {
        deque.push(set[i]);
        // Pop now and then, so that pops meet steals near the bottom too.
        if (i % 3 == 2) {
            if (runnable_task* task = deque.pop()) {
                ASSERT_TRUE(set.take(task));
                ++popped;
            }
        }
    }
    while (runnable_task* task = deque.pop()) {
        ASSERT_TRUE(set.take(task));
        ++popped;
    }
    owner_done.store(true, std::memory_order_release);
    for (auto& thief : thieves) thief.join();
    EXPECT_EQ(popped + stolen.load(), n);
    for (std::size_t i = 0; i < n; ++i) ASSERT_EQ(set.times_taken(i), 1) << i;
}

}  // namespace
