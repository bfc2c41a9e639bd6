#include "core/task_pool.h"

#include <gtest/gtest.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/parallel_for.h"
#include "core/semaphore.h"
#include "core/task.h"

namespace {

// Generous: a wait that runs out means the pool lost a task or a wake-up.
constexpr unsigned int patience_ms = 20000;

std::string thread_name() {
    char name[17] = {};
    prctl(PR_GET_NAME, name, 0, 0, 0);
    return name;
}

template <class Function>
void submit(task_pool* pool, Function function) {
    pool->submit(new basic_task<Function>(std::move(function)));
}

TEST(task_pool_threads, worker_threads_follow_the_processor_count) {
    struct {
        long processors;
        uint64_t threads;
    } const cases[] = {{-4, 1}, {0, 1}, {1, 1}, {2, 1}, {3, 2}, {8, 7}, {16, 7}, {64, 7}};
    for (auto const& c : cases) {
        task_pool pool(default_task_worker_count(c.processors));
        EXPECT_EQ(pool.worker_count() - 1, c.threads) << c.processors << " processors";
        EXPECT_EQ(pool.start_error(), nullptr);
    }
}

TEST(task_pool_threads, init_installs_and_replaces_the_process_pool) {
    std::string error = "untouched";
    ASSERT_TRUE(init_task_pool(&error));
    EXPECT_EQ(error, "untouched");
    long const processors = sysconf(_SC_NPROCESSORS_ONLN);
    uint64_t const expected = processors > 2 ? std::min<long>(processors, 8) : 2;
    ASSERT_NE(global_task_pool(), nullptr);
    EXPECT_EQ(global_task_pool()->worker_count(), expected);

    ASSERT_TRUE(init_single_worker_task_pool(&error));
    task_pool* single = global_task_pool();
    EXPECT_EQ(single->worker_count(), 2u);
    semaphore ran;
    std::atomic<uint64_t> index{0};
    submit(single, [&] {
        index = current_worker_index();
        ran.signal();
    });
    ASSERT_TRUE(ran.timed_wait(patience_ms));
    EXPECT_EQ(index.load(), 1u);
}

TEST(task_pool_threads, task_from_outside_runs_on_a_named_worker) {
    task_pool pool(3);
    EXPECT_EQ(current_worker_index(), ~uint64_t(0));
    semaphore ran;
    std::string name;
    uint64_t index = 0;
    submit(&pool, [&] {
        name = thread_name();
        index = current_worker_index();
        ran.signal();
    });
    ASSERT_TRUE(ran.timed_wait(patience_ms));
    EXPECT_EQ(name, "task_worker");
    EXPECT_GE(index, 1u);
    EXPECT_LT(index, pool.worker_count());
}

// The inner task lands on the submitting worker's own deque, and that worker
// then blocks until the task has run: only a woken idle worker stealing it
// can let it finish.
TEST(task_pool_threads, task_from_a_worker_is_stolen_by_a_woken_idle_worker) {
    task_pool pool(2);
    semaphore inner_ran;
    semaphore outer_done;
    std::atomic<uint64_t> outer_index{0};
    std::atomic<uint64_t> inner_index{0};
    std::atomic<bool> stolen{false};
    submit(&pool, [&] {
        outer_index = current_worker_index();
        submit(&pool, [&] {
            inner_index = current_worker_index();
            inner_ran.signal();
        });
        stolen = inner_ran.timed_wait(patience_ms);
        outer_done.signal();
    });
    ASSERT_TRUE(outer_done.timed_wait(patience_ms));
    EXPECT_TRUE(stolen);
    EXPECT_NE(outer_index.load(), inner_index.load());
}

// With the only worker busy, an outside task waits in the shared queue until
// that worker runs dry.
TEST(task_pool_threads, outside_task_waits_for_a_busy_pool) {
    task_pool pool(1);
    semaphore first_running;
    semaphore release_first;
    semaphore second_ran;
    submit(&pool, [&] {
        first_running.signal();
        release_first.wait();
    });
    ASSERT_TRUE(first_running.timed_wait(patience_ms));
    std::atomic<uint64_t> second_index{0};
    submit(&pool, [&] {
        second_index = current_worker_index();
        second_ran.signal();
    });
    // Nothing can run it while the one worker is held.
    EXPECT_FALSE(second_ran.try_wait());
    release_first.signal();
    ASSERT_TRUE(second_ran.timed_wait(patience_ms));
    EXPECT_EQ(second_index.load(), 1u);
}

// Many small tasks from several outside threads at once: each runs once.
TEST(task_pool_threads, concurrent_submits_each_run_once) {
    constexpr int submitters = 4;
    constexpr int per_submitter = 2000;
    task_pool pool(4);
    std::vector<std::atomic<int>> runs(submitters * per_submitter);
    semaphore all_ran;
    std::atomic<int> remaining{submitters * per_submitter};
    std::vector<std::thread> threads;
    for (int s = 0; s < submitters; ++s) {
        threads.emplace_back([&, s] {
            for (int i = 0; i < per_submitter; ++i) {
                int const id = s * per_submitter + i;
                submit(&pool, [&, id] {
                    runs[id].fetch_add(1);
                    if (remaining.fetch_sub(1) == 1) all_ran.signal();
                });
            }
        });
    }
    for (auto& thread : threads) thread.join();
    ASSERT_TRUE(all_ran.timed_wait(patience_ms));
    for (std::size_t i = 0; i < runs.size(); ++i) ASSERT_EQ(runs[i].load(), 1) << i;
}

// From now on the calling thread can start no thread: clone fails with
// EAGAIN, as when the system is out of threads. Other threads are not
// affected.
bool forbid_new_threads() {
    sock_filter const filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_clone, 2, 0),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_clone3, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EAGAIN),
    };
    sock_fprog const program = {static_cast<unsigned short>(sizeof filter / sizeof filter[0]),
                                const_cast<sock_filter*>(filter)};
    return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

// On a thread that cannot start threads, the pool reports the refused thread
// instead of throwing, and still runs loops on the calling thread.
TEST(task_pool_threads, refused_thread_is_reported_as_a_value) {
    bool filtered = false;
    std::thread([&filtered] {
        filtered = forbid_new_threads();
        if (!filtered) return;
        task_pool pool(3);
        EXPECT_EQ(pool.worker_count(), 1u);
        ASSERT_NE(pool.start_error(), nullptr);
        EXPECT_EQ(std::string(pool.start_error()), "thread constructor failed");
        std::atomic<int> visits{0};
        parallel_for(&pool, 0, 10000, [&](int) { visits.fetch_add(1, std::memory_order_relaxed); });
        EXPECT_EQ(visits.load(), 10000);
    }).join();
    if (!filtered) GTEST_SKIP() << "this system refuses seccomp filters";
}

// A thread-local whose destructor counts the worker threads that ended.
std::atomic<int> ended_workers{0};
struct exit_marker {
    bool armed = false;
    ~exit_marker() {
        if (armed) ended_workers.fetch_add(1);
    }
};
thread_local exit_marker marker;

TEST(task_pool_threads, destruction_joins_every_worker) {
    constexpr int threads = 7;
    ended_workers = 0;
    {
        task_pool pool(threads);
        // Hold every worker at once, so that each one arms its marker.
        std::atomic<int> arrived{0};
        semaphore all_armed;
        semaphore release;
        for (int i = 0; i < threads; ++i) {
            submit(&pool, [&] {
                marker.armed = true;
                if (arrived.fetch_add(1) + 1 == threads) all_armed.signal();
                release.wait();
            });
        }
        ASSERT_TRUE(all_armed.timed_wait(patience_ms));
        EXPECT_EQ(ended_workers.load(), 0);
        for (int i = 0; i < threads; ++i) release.signal();
    }
    EXPECT_EQ(ended_workers.load(), threads);
}

// A pool without threads never takes what outside threads queue: its
// destruction must still release what those tasks hold.
TEST(task_pool_threads, destruction_releases_tasks_no_worker_took) {
    struct held {
        explicit held(int* count) : released(count) {}
        ~held() { ++*released; }
        int* released;
    };
    int released = 0;
    bool ran = false;
    {
        task_pool pool(0);
        ASSERT_EQ(pool.worker_count(), 1u);
        auto kept = std::make_shared<held>(&released);
        submit(&pool, [kept, &ran] { ran = true; });
        kept.reset();
        EXPECT_EQ(released, 0);
    }
    EXPECT_FALSE(ran);
    EXPECT_EQ(released, 1);
}

// Per-worker slots indexed by current_worker_index need no locking: the
// thread sanitizer would see two threads sharing one.
TEST(task_pool_threads, worker_index_picks_a_private_slot) {
    task_pool pool(6);
    std::vector<uint64_t> slots(pool.worker_count());
    std::atomic<bool> index_in_range{true};
    uint64_t const n = 1000000;
    parallel_for<256>(&pool, uint64_t(0), n, [&](uint64_t i) {
        uint64_t const slot = current_worker_index();
        if (slot >= slots.size()) {
            index_in_range = false;
            return;
        }
        slots[slot] += i;
    });
    EXPECT_TRUE(index_in_range);
    uint64_t total = 0;
    for (uint64_t s : slots) total += s;
    EXPECT_EQ(total, n * (n - 1) / 2);
    // The waiting caller helped under record 0 and has none again now.
    EXPECT_EQ(current_worker_index(), ~uint64_t(0));
}

}  // namespace
