/*
 * Checks that tasks posted to the main queue by several threads run on the main thread, in each
 * producer's own order. The producers alternate between the closure form and the
 * function-with-argument form, and are joined before the runner starts draining the queue here.
 * The last task shuts the runner down, which lets run() return and the results be checked.
 */
#include "core/main_thread_queue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "core/basic_queue_runner.h"
#include "core/thread.h"

namespace {

// Until the platform's event-loop runner exists, a basic_queue_runner on the
// test's main thread drives the main queue.
TEST(main_thread_queue_threads, posts_from_any_thread_run_on_the_main_thread_in_order) {
    ASSERT_TRUE(is_main_thread());
    basic_queue_runner runner(&px_main_work_queue());
    constexpr int producer_count = 4, per_producer = 100;
    // Never resized once the threads start, so &seen[p] stays valid. Only posted callbacks push
    // into it, and running on one thread spares them a lock.
    std::vector<std::vector<int>> seen(producer_count);
    std::atomic<int> off_main{0};
    std::atomic<int> remaining{producer_count * per_producer};
    struct post {
        std::vector<int>* seen;
        int index;
        std::atomic<int>* off_main;
    };
    std::vector<std::thread> producers;
    for (int p = 0; p < producer_count; ++p) {
        producers.emplace_back([&, p] {
            for (int i = 0; i < per_producer; ++i) {
                if (i % 2 == 0) {
                    px_run_on_main_thread(
                        [&, p, i] {
                            if (!is_main_thread()) off_main.fetch_add(1);
                            seen[p].push_back(i);
                            remaining.fetch_sub(1);
                        },
                        0);
                } else {
                    px_run_on_main_thread(
                        [](void* argument) {
                            auto* post_data = static_cast<post*>(argument);
                            if (!is_main_thread()) post_data->off_main->fetch_add(1);
                            post_data->seen->push_back(post_data->index);
                            delete post_data;
                        },
                        new post{&seen[p], i, &off_main}, 0);
                    // The plain function cannot reach remaining, so odd indexes are counted when
                    // posted; only seen proves that they ran.
                    remaining.fetch_sub(1);
                }
            }
        });
    }
    for (auto& p : producers) p.join();
    // Queued behind everything above, though posted with a due time of now.
    std::string tail;
    // Posted first with -1, yet it must run after the next task, posted with 0.
    px_run_on_main_thread([&] { tail += "delayed"; runner.shutdown(); }, -1);
    px_run_on_main_thread([&] { tail += "immediate "; }, 0);
    runner.run();
    EXPECT_EQ(remaining.load(), 0);
    EXPECT_EQ(off_main.load(), 0);
    EXPECT_EQ(tail, "immediate delayed");
    for (auto const& order : seen) {
        ASSERT_EQ(order.size(), size_t(per_producer));
        for (int i = 0; i < per_producer; ++i) EXPECT_EQ(order[i], i);
    }
}

}  // namespace
