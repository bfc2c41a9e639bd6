#include "core/parallel_for.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <random>
#include <thread>
#include <vector>

#include "core/sanitizers.h"
#include "core/semaphore.h"
#include "core/task.h"
#include "core/task_pool.h"

namespace {

#if defined(CORVANE_THREAD_SANITIZER)
constexpr int64_t largest = 1000000;  // the thread sanitizer makes 10^7 visits too slow
#else
constexpr int64_t largest = 10000000;
#endif

constexpr unsigned int patience_ms = 60000;

// Runs `loop` on the calling thread, on another outside thread, or inside a
// task on one of the pool's workers.
enum class place { caller, other_thread, inside_task };

void run_from(place where, task_pool* pool, std::function<void()> const& loop) {
    switch (where) {
        case place::caller:
            loop();
            break;
        case place::other_thread:
            std::thread(loop).join();
            break;
        case place::inside_task: {
            semaphore done;
            std::atomic<bool> on_worker{false};
            auto body = [&] {
                on_worker = current_worker_index() != ~uint64_t(0);
                loop();
                done.signal();
            };
            pool->submit(new basic_task<decltype(body)>(body));
            ASSERT_TRUE(done.timed_wait(patience_ms));
            EXPECT_TRUE(on_worker);
            break;
        }
    }
}

// Visits of each index, checked to be exactly one.
class visit_counts {
public:
    explicit visit_counts(int64_t n) : counts(n) {}
    void visit(int64_t i) { counts[i].fetch_add(1, std::memory_order_relaxed); }
    void expect_each_once() const {
        for (std::size_t i = 0; i < counts.size(); ++i) ASSERT_EQ(counts[i].load(), 1) << "index " << i;
    }

private:
    std::vector<std::atomic<uint8_t>> counts;
};

TEST(parallel_for_threads, visits_each_index_once_from_every_kind_of_caller) {
    task_pool pool(7);
    for (place where : {place::caller, place::other_thread, place::inside_task}) {
        for (int64_t n : {int64_t(0), int64_t(1), int64_t(4096), int64_t(4097), largest}) {
            SCOPED_TRACE(testing::Message() << "n " << n << " place " << int(where));
            visit_counts counts(n);
            run_from(where, &pool, [&] { parallel_for(&pool, int64_t(0), n, [&](int64_t i) { counts.visit(i); }); });
            counts.expect_each_once();
        }
    }
}

TEST(parallel_for_threads, offset_and_empty_ranges) {
    task_pool pool(3);
    std::atomic<int64_t> calls{0};
    std::atomic<int64_t> sum{0};
    parallel_for(&pool, 1000, 30000, [&](int i) {
        calls.fetch_add(1);
        sum.fetch_add(i);
    });
    EXPECT_EQ(calls.load(), 29000);
    EXPECT_EQ(sum.load(), (int64_t(30000) * 29999 - int64_t(1000) * 999) / 2);
    // A reversed range is empty.
    parallel_for(&pool, 50, 10, [&](int) { calls.fetch_add(1); });
    parallel_for(&pool, 7, 7, [&](int) { calls.fetch_add(1); });
    EXPECT_EQ(calls.load(), 29000);
}

// Which thread ran each index, and in what order on that thread: a piece of
// at most Grain indices runs on one thread in ascending order.
struct visit_log {
    explicit visit_log(std::size_t n) : thread(n), step(n) {}
    void record(std::size_t i) {
        thread_local uint64_t steps = 0;
        thread[i] = std::this_thread::get_id();
        step[i] = ++steps;
    }
    // True when [begin, end) ran as one unbroken ascending run.
    bool ran_as_one_piece(std::size_t begin, std::size_t end) const {
        for (std::size_t i = begin + 1; i < end; ++i) {
            if (thread[i] != thread[begin] || step[i] != step[i - 1] + 1) return false;
        }
        return true;
    }
    std::vector<std::thread::id> thread;
    std::vector<uint64_t> step;
};

TEST(parallel_for_threads, splits_in_halves_down_to_the_grain) {
    task_pool pool(7);
    {
        visit_log log(4096);
        parallel_for(&pool, std::size_t(0), std::size_t(4096), [&](std::size_t i) { log.record(i); });
        EXPECT_TRUE(log.ran_as_one_piece(0, 4096));
    }
    {
        visit_log log(4097);
        parallel_for(&pool, std::size_t(0), std::size_t(4097), [&](std::size_t i) { log.record(i); });
        EXPECT_TRUE(log.ran_as_one_piece(0, 2048));
        EXPECT_TRUE(log.ran_as_one_piece(2048, 4097));
    }
    {
        // Grain 64 over 1000: halves of 500, 250, 125, then 62 and 63.
        visit_log log(1000);
        parallel_for<64>(&pool, std::size_t(0), std::size_t(1000), [&](std::size_t i) { log.record(i); });
        for (std::size_t begin = 0; begin < 1000; begin += 125) {
            EXPECT_TRUE(log.ran_as_one_piece(begin, begin + 62)) << begin;
            EXPECT_TRUE(log.ran_as_one_piece(begin + 62, begin + 125)) << begin;
        }
    }
}

TEST(parallel_for_threads, iterator_ranges_pass_each_element) {
    task_pool pool(4);
    std::vector<int> values(100000);
    for (std::size_t i = 0; i < values.size(); ++i) values[i] = static_cast<int>(i);
    parallel_for<64>(&pool, values.data(), values.data() + values.size(), [](int& v) { v = v * 2 + 1; });
    for (std::size_t i = 0; i < values.size(); ++i) ASSERT_EQ(values[i], static_cast<int>(2 * i + 1)) << i;

    // Grain 1: every element is a task of its own.
    std::vector<std::atomic<int>> hits(300);
    parallel_for<1>(&pool, hits.begin(), hits.end(), [](std::atomic<int>& h) { h.fetch_add(1); });
    for (std::size_t i = 0; i < hits.size(); ++i) ASSERT_EQ(hits[i].load(), 1) << i;
}

// Loops inside loop bodies use the running thread's own record: every inner
// index of every outer element is visited once.
TEST(parallel_for_threads, nested_loops_visit_everything_once) {
    task_pool pool(7);
    constexpr int64_t outer = 64;
    constexpr int64_t inner = 20000;
    visit_counts counts(outer * inner);
    parallel_for<1>(&pool, int64_t(0), outer, [&](int64_t o) {
        parallel_for(&pool, int64_t(0), inner, [&](int64_t i) { counts.visit(o * inner + i); });
    });
    counts.expect_each_once();
}

// Several outside threads in loops at once: one borrows record 0, the
// others wait for the workers; all finish with every index visited once.
TEST(parallel_for_threads, outside_threads_at_once_all_complete) {
    task_pool pool(7);
    constexpr int threads = 4;
    constexpr int rounds = 20;
    constexpr int64_t n = 50000;
    std::vector<std::thread> callers;
    std::vector<int> failures(threads);
    for (int t = 0; t < threads; ++t) {
        callers.emplace_back([&, t] {
            for (int r = 0; r < rounds; ++r) {
                std::vector<std::atomic<uint8_t>> counts(n);
                parallel_for(&pool, int64_t(0), n, [&](int64_t i) { counts[i].fetch_add(1); });
                for (auto const& c : counts) failures[t] += c.load() != 1;
            }
        });
    }
    for (auto& caller : callers) caller.join();
    for (int t = 0; t < threads; ++t) EXPECT_EQ(failures[t], 0) << "caller " << t;
}

// Random inputs through a map and a per-worker sum give the serial loop's
// result for each grain the editor's loops use.
template <std::size_t Grain>
void expect_serial_result(task_pool* pool, std::vector<uint64_t> const& input) {
    auto const mix = [](uint64_t v) { return (v ^ (v >> 29)) * 0xbf58476d1ce4e5b9ull; };
    std::vector<uint64_t> serial(input.size());
    uint64_t serial_sum = 0;
    for (std::size_t i = 0; i < input.size(); ++i) serial_sum += serial[i] = mix(input[i]);
    std::vector<uint64_t> mapped(input.size());
    std::vector<uint64_t> sums(pool->worker_count());
    parallel_for<Grain>(pool, std::size_t(0), input.size(), [&](std::size_t i) {
        mapped[i] = mix(input[i]);
        sums[current_worker_index()] += mapped[i];
    });
    EXPECT_EQ(mapped, serial) << "grain " << Grain << " n " << input.size();
    uint64_t sum = 0;
    for (uint64_t s : sums) sum += s;
    EXPECT_EQ(sum, serial_sum) << "grain " << Grain << " n " << input.size();
}

TEST(parallel_for_threads, random_inputs_give_the_serial_result_for_every_grain) {
    task_pool pool(7);
    std::mt19937_64 random(5);
    for (int round = 0; round < 20; ++round) {
        std::vector<uint64_t> input(random() % 20000);
        for (uint64_t& v : input) v = random();
        expect_serial_result<1>(&pool, input);
        expect_serial_result<64>(&pool, input);
        expect_serial_result<4096>(&pool, input);
    }
}

// A pool without worker threads still runs loops: the caller does it all.
TEST(parallel_for, pool_without_threads_runs_loops_on_the_caller) {
    task_pool pool(0);
    EXPECT_EQ(pool.worker_count(), 1u);
    visit_counts counts(100000);
    parallel_for(&pool, int64_t(0), int64_t(100000), [&](int64_t i) {
        EXPECT_EQ(current_worker_index(), 0u);
        counts.visit(i);
    });
    counts.expect_each_once();
}

}  // namespace
