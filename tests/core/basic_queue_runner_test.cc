/*
 * Tests how basic_queue_runner drains a work_queue on the thread that calls run, and when that
 * loop ends. Each test builds the queue before the runner, so the runner is destroyed first. A
 * work item calls shutdown from inside the loop, which is what lets run return, and the checks
 * follow on the same thread.
 */
#include "core/basic_queue_runner.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "core/clock.h"
#include "core/thread.h"

namespace {

TEST(basic_queue_runner_threads, runs_items_from_other_threads_on_the_thread_inside_run) {
    work_queue queue;
    basic_queue_runner runner(&queue);
    constexpr int producer_count = 4, per_producer = 200;
    std::vector<std::vector<int>> seen(producer_count);
    std::atomic<int> ran{0};
    std::atomic<int> elsewhere{0};
    int const runner_tid = current_thread_id();
    std::vector<std::thread> producers;
    for (int p = 0; p < producer_count; ++p) {
        producers.emplace_back([&, p] {
            for (int i = 0; i < per_producer; ++i) {
                queue.push([&, p, i] {
                    if (current_thread_id() != runner_tid || !runner.is_current_thread()) elsewhere.fetch_add(1);
                    // The seen vectors need no lock, because items run one after another on the
                    // runner thread, the same thread that reads them after run returns.
                    seen[p].push_back(i);
                    // fetch_add returns the old count, so the item that gets 799 is the last of 4
                    // * 200 and stops the loop; an earlier shutdown could leave items unrun.
                    if (ran.fetch_add(1) + 1 == producer_count * per_producer) runner.shutdown();
                });
            }
        });
    }
    runner.run();
    for (auto& p : producers) p.join();
    EXPECT_FALSE(runner.is_current_thread());
    EXPECT_EQ(elsewhere.load(), 0);
    for (auto const& order : seen) {
        ASSERT_EQ(order.size(), size_t(per_producer));
        for (int i = 0; i < per_producer; ++i) EXPECT_EQ(order[i], i);  // each producer's items in push order
    }
}

// An item that asks for shutdown and then posts: what is ready when the loop
// sees the shutdown still runs once; a delayed item is not waited for.
TEST(basic_queue_runner, after_shutdown_the_ready_batch_runs_and_delayed_work_stays) {
    std::string ran;
    std::atomic<int> deleted_late{0};
    struct late_item : work_item {
        std::string* ran;
        std::atomic<int>* deleted;
        late_item(std::string* r, std::atomic<int>* d) : ran(r), deleted(d) {}
        ~late_item() override { deleted->fetch_add(1); }
        void operator()() override { *ran += "late"; }
    };
    {
        work_queue queue;
        basic_queue_runner runner(&queue);
        queue.push([&] {
            ran += "first ";
            runner.shutdown();
            queue.push([&] { ran += "ready "; });
            queue.push_delayed(new late_item(&ran, &deleted_late), 60000);
        });
        runner.run();
        EXPECT_EQ(ran, "first ready ");
        EXPECT_EQ(deleted_late.load(), 0);
    }
    // Leaving the scope destroys the runner and then the queue; the pending item is deleted once
    // without being called.
    EXPECT_EQ(deleted_late.load(), 1);
    EXPECT_EQ(ran, "first ready ");
}

TEST(basic_queue_runner, a_delayed_item_wakes_the_loop_when_due) {
    work_queue queue;
    basic_queue_runner runner(&queue);
    // Read before the push, so the due time cannot lie before pushed_at + 40. There is no upper
    // bound, as a busy machine may run the item late.
    int64_t const pushed_at = time_now_milliseconds();
    int64_t ran_at = 0;
    queue.push_delayed(
        [&] {
            ran_at = time_now_milliseconds();
            runner.shutdown();
        },
        40);
    runner.run();
    EXPECT_GE(ran_at, pushed_at + 40);
}

TEST(basic_queue_runner, destroying_the_runner_detaches_it_from_the_queue) {
    work_queue queue;
    { basic_queue_runner runner(&queue); }
    bool ran = false;
    queue.push([&] { ran = true; });  // reaches no runner
    EXPECT_FALSE(ran);
    basic_queue_runner next(&queue);
    // The earlier item is still queued, so it runs before this one stops the loop.
    queue.push([&] { next.shutdown(); });
    next.run();
    EXPECT_TRUE(ran);
}

}  // namespace
