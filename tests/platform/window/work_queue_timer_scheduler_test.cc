// The window's timer scheduler: time-outs run once on their queue unless
// cancelled, and cancelling lets go of what the callable holds at once.

#include <gtest/gtest.h>

#include <vector>

#include "core/main_thread_queue.h"
#include "core/work_item.h"
#include "core/work_queue.h"
#include "platform/window/work_queue_timer_scheduler.h"
#include "tests/core/run_queue_until.h"

namespace {

// Runs what is due, as the queue's runner would.
int run_due(work_queue* queue) { return run_due_items(queue); }

struct held : ref_counted {};

TEST(work_queue_timer_scheduler, time_outs_run_once_unless_cancelled_and_cancelling_drops_the_callable) {
    work_queue queue;
    work_queue_timer_scheduler timers(&queue);
    SP<held> kept(new held);
    std::vector<int> ran;
    SP<px_timeout_work_proxy> first = timers.set_timeout([&ran, kept] { ran.push_back(1); }, 0);
    SP<px_timeout_work_proxy> second = timers.set_timeout([&ran, kept] { ran.push_back(2); }, 0);
    timers.post([&ran] { ran.push_back(3); }, 0);
    EXPECT_EQ(kept->reference_count(), 3);
    timers.cancel(second);
    EXPECT_EQ(kept->reference_count(), 2) << "the cancelled callable still holds its captures";
    EXPECT_EQ(run_due(&queue), 3);
    EXPECT_EQ(ran, (std::vector<int>{1, 3}));
    EXPECT_EQ(kept->reference_count(), 1);
    // Cancelling after the run, or an empty handle, changes nothing.
    timers.cancel(first);
    SP<px_timeout_work_proxy> none;
    timers.cancel(none);
    EXPECT_EQ(run_due(&queue), 0);
    EXPECT_EQ(ran, (std::vector<int>{1, 3}));
}

}  // namespace
