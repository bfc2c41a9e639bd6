#include "core/thread_queue_runner.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "core/clock.h"
#include "core/semaphore.h"
#include "core/thread.h"

namespace {

// One pushed item as the producers and the runner saw it. The exact due time
// is the queue's business; the producer knows it to within the milliseconds
// that passed during the push (due_low..due_high, both 0 for immediate
// items), and knows where its push falls among all pushes (push_begin and
// push_end, from one shared counter).
struct item_record {
    int delay_ms = 0;
    int64_t due_low = 0, due_high = 0;
    int64_t push_begin = 0, push_end = 0;
    std::atomic<int> runs{0};
    std::atomic<int> deletes{0};
    int run_position = -1;  // written by the runner thread
    int64_t ran_at = 0;
};

struct run_state {
    std::atomic<int> next_position{0};
    std::atomic<int> remaining{0};
    semaphore all_ran{0};
};

class recorded_item : public work_item {
public:
    recorded_item(item_record* record, run_state* state) : record(record), state(state) {}
    ~recorded_item() override { record->deletes.fetch_add(1); }
    void operator()() override {
        record->runs.fetch_add(1);
        record->run_position = state->next_position.fetch_add(1);
        record->ran_at = time_now_milliseconds();
        if (state->remaining.fetch_sub(1) == 1) state->all_ran.signal();
    }

private:
    item_record* record;
    run_state* state;
};

// True when `earlier` has to run before `later`: it was pushed completely
// before `later` was begun and is due no later, or (when every item was
// queued before the first one ran) it is due strictly earlier.
bool must_run_before(item_record const& earlier, item_record const& later, bool all_queued_first) {
    if (earlier.push_end < later.push_begin && earlier.due_high <= later.due_low) return true;
    return all_queued_first && earlier.due_high < later.due_low;
}

// Eight producers push immediate, past and delayed items onto a queue with a
// runner thread. With `gated`, the runner is held up in a first item until
// every push is done, so the whole run order must follow due time.
void check_order_under_eight_producers(bool gated) {
    constexpr int producer_count = 8, per_producer = 150;
    std::vector<item_record> records(producer_count * per_producer);
    run_state state;
    state.remaining.store(int(records.size()));
    std::atomic<int64_t> push_counter{0};
    semaphore gate_entered{0}, gate_open{0};
    {
        work_queue queue;
        thread_queue_runner runner(&queue, "order_test");
        ASSERT_TRUE(runner.started());
        if (gated) {
            queue.push([&] {
                gate_entered.signal();
                gate_open.wait();
            });
            gate_entered.wait();
        }
        std::vector<std::thread> producers;
        for (int p = 0; p < producer_count; ++p) {
            producers.emplace_back([&, p] {
                std::mt19937 rng(p + (gated ? 100 : 0));
                for (int i = 0; i < per_producer; ++i) {
                    item_record& r = records[p * per_producer + i];
                    int const kind = int(rng() % 6);
                    r.delay_ms = kind < 2 ? 0 : kind == 2 ? -int(rng() % 5 + 1) : int(rng() % 12 + 1);
                    r.push_begin = push_counter.fetch_add(1);
                    int64_t const before = time_now_milliseconds();
                    queue.push_delayed(new recorded_item(&r, &state), r.delay_ms);
                    int64_t const after = time_now_milliseconds();
                    r.push_end = push_counter.fetch_add(1);
                    if (r.delay_ms != 0) {
                        r.due_low = before + r.delay_ms;
                        r.due_high = after + r.delay_ms;
                    }
                    if (rng() % 16 == 0) std::this_thread::yield();
                }
            });
        }
        for (auto& p : producers) p.join();
        if (gated) gate_open.signal();
        ASSERT_TRUE(state.all_ran.timed_wait(30000));
    }
    for (size_t i = 0; i < records.size(); ++i) {
        item_record const& r = records[i];
        ASSERT_EQ(r.runs.load(), 1) << "item " << i;
        ASSERT_EQ(r.deletes.load(), 1) << "item " << i;
        EXPECT_GE(r.ran_at, r.due_low) << "item " << i << " ran before it was due";
    }
    int violations = 0;
    for (auto const& a : records)
        for (auto const& b : records)
            if (a.run_position < b.run_position && must_run_before(b, a, gated)) ++violations;
    EXPECT_EQ(violations, 0);
}

TEST(thread_queue_runner_threads, items_from_eight_producers_run_once_in_due_order) {
    check_order_under_eight_producers(false);
}

TEST(thread_queue_runner_threads, items_queued_while_the_runner_is_busy_run_in_due_order) {
    check_order_under_eight_producers(true);
}

// Counts runs and deletions of items that the test expects never to run.
struct never_item : work_item {
    std::atomic<int>* runs;
    std::atomic<int>* deletes;
    never_item(std::atomic<int>* r, std::atomic<int>* d) : runs(r), deletes(d) {}
    ~never_item() override { deletes->fetch_add(1); }
    void operator()() override { runs->fetch_add(1); }
};

TEST(thread_queue_runner_threads, delayed_items_left_at_shutdown_are_deleted_by_clear_and_by_the_queue) {
    std::atomic<int> runs{0}, deletes{0};
    {
        work_queue queue;
        {
            thread_queue_runner runner(&queue, "leftovers");
            queue.push_delayed(new never_item(&runs, &deletes), 60000);
            queue.push_delayed(new never_item(&runs, &deletes), 60000);
        }
        EXPECT_EQ(deletes.load(), 0);
        queue.clear();
        EXPECT_EQ(deletes.load(), 2);
        queue.push_delayed(new never_item(&runs, &deletes), 60000);
        queue.push(new never_item(&runs, &deletes));  // no runner any more
    }
    EXPECT_EQ(runs.load(), 0);
    EXPECT_EQ(deletes.load(), 4);
}

// The owner that an async runner keeps alive.
struct owner_probe : ref_counted {
    std::atomic<int>* destroys;
    semaphore* destroyed;
    owner_probe(std::atomic<int>* d, semaphore* s) : destroys(d), destroyed(s) {}
    void destroy() override {
        destroys->fetch_add(1);
        semaphore* signal = destroyed;
        ref_counted::destroy();
        signal->signal();
    }
};

struct counted_item : work_item {
    std::atomic<int>* runs;
    std::atomic<int>* deletes;
    counted_item(std::atomic<int>* r, std::atomic<int>* d) : runs(r), deletes(d) {}
    ~counted_item() override { deletes->fetch_add(1); }
    void operator()() override { runs->fetch_add(1); }
};

// Runners come and go while producers keep pushing: no push reaches a runner
// that is being destroyed, and every item is deleted exactly once.
TEST(thread_queue_runner_threads, runners_can_be_replaced_while_producers_push) {
    std::atomic<int> runs{0}, deletes{0}, pushed{0};
    std::atomic<bool> stop{false};
    {
        work_queue queue;
        std::vector<std::thread> producers;
        for (int p = 0; p < 4; ++p) {
            producers.emplace_back([&] {
                while (!stop.load()) {
                    queue.push(new counted_item(&runs, &deletes));
                    pushed.fetch_add(1);
                    if (pushed.load() % 64 == 0) std::this_thread::yield();
                }
            });
        }
        for (int round = 0; round < 40; ++round) {
            int const before = runs.load();
            if (round % 2 == 0) {
                thread_queue_runner runner(&queue, "replaced");
                while (runs.load() == before) std::this_thread::yield();
            } else {
                std::atomic<int> destroys{0};
                semaphore destroyed{0};
                SP<owner_probe> owner(new owner_probe(&destroys, &destroyed));
                async_thread_queue_runner runner(&queue, owner.get(), "replaced_async");
                while (runs.load() == before) std::this_thread::yield();
                runner.shutdown();
            }
        }
        stop.store(true);
        for (auto& p : producers) p.join();
    }
    EXPECT_GT(runs.load(), 0);
    EXPECT_EQ(deletes.load(), pushed.load());
}

std::string kernel_thread_name() {
    std::ifstream comm("/proc/thread-self/comm");
    std::string name;
    std::getline(comm, name);
    return name;
}

TEST(thread_queue_runner_threads, runs_on_a_named_thread_that_is_not_the_main_thread) {
    work_queue queue;
    thread_queue_runner runner(&queue, "io_compute");
    std::string name;
    bool main_thread = true, current = false;
    semaphore done{0};
    queue.push([&] {
        name = kernel_thread_name();
        main_thread = is_main_thread();
        current = runner.is_current_thread();
        done.signal();
    });
    ASSERT_TRUE(done.timed_wait(30000));
    EXPECT_EQ(name, "io_compute");
    EXPECT_FALSE(main_thread);
    EXPECT_TRUE(current);
}

TEST(thread_queue_runner_threads, a_delayed_item_runs_once_due) {
    work_queue queue;
    thread_queue_runner runner(&queue, "delayed");
    semaphore done{0};
    int64_t const pushed_at = time_now_milliseconds();
    int64_t ran_at = 0;
    queue.push_delayed(
        [&] {
            ran_at = time_now_milliseconds();
            done.signal();
        },
        25);
    ASSERT_TRUE(done.timed_wait(30000));
    EXPECT_GE(ran_at, pushed_at + 25);
}

// shutdown() from one of the runner's own items must not try to join the
// thread it runs on; the destructor on the test thread joins it later.
TEST(thread_queue_runner_threads, shutdown_from_its_own_item_does_not_join_itself) {
    work_queue queue;
    auto runner = std::make_unique<thread_queue_runner>(&queue, "self_stop");
    semaphore done{0};
    bool ran_after = false;
    queue.push([&] {
        runner->shutdown();
        done.signal();
        // Still inside run() while the test destroys the runner, which must
        // wait for this thread.
        sleep_in_ms(20);
    });
    ASSERT_TRUE(done.timed_wait(30000));
    runner.reset();
    queue.push([&] { ran_after = true; });
    EXPECT_FALSE(ran_after);
    queue.clear();
}

TEST(async_thread_queue_runner, without_items_it_starts_no_thread_and_releases_its_owner_at_shutdown) {
    std::atomic<int> destroys{0};
    semaphore destroyed{0};
    work_queue queue;
    SP<owner_probe> owner(new owner_probe(&destroys, &destroyed));
    async_thread_queue_runner runner(&queue, owner.get(), "never_started");
    EXPECT_EQ(owner->reference_count(), 2);
    owner.reset();
    EXPECT_EQ(destroys.load(), 0);
    EXPECT_FALSE(runner.started());
    runner.async_shutdown();
    EXPECT_EQ(destroys.load(), 1);
    EXPECT_FALSE(runner.started());
}

TEST(async_thread_queue_runner_threads, concurrent_first_pushes_start_one_thread_that_keeps_the_owner) {
    std::atomic<int> destroys{0};
    semaphore destroyed{0};
    work_queue queue;
    SP<owner_probe> owner(new owner_probe(&destroys, &destroyed));
    async_thread_queue_runner runner(&queue, owner.get(), "lazy_thread");
    owner.reset();
    constexpr int producer_count = 8, per_producer = 50;
    std::vector<int> thread_ids;  // appended on the runner thread only
    std::atomic<int> remaining{producer_count * per_producer};
    semaphore all_ran{0};
    std::vector<std::thread> producers;
    for (int p = 0; p < producer_count; ++p) {
        producers.emplace_back([&] {
            for (int i = 0; i < per_producer; ++i) {
                queue.push([&] {
                    thread_ids.push_back(current_thread_id());
                    if (remaining.fetch_sub(1) == 1) all_ran.signal();
                });
            }
        });
    }
    for (auto& p : producers) p.join();
    ASSERT_TRUE(all_ran.timed_wait(30000));
    EXPECT_TRUE(runner.started());
    EXPECT_EQ(destroys.load(), 0);  // the thread still holds the owner
    runner.shutdown();
    EXPECT_EQ(destroys.load(), 1);
    ASSERT_EQ(thread_ids.size(), size_t(producer_count * per_producer));
    for (int id : thread_ids) EXPECT_EQ(id, thread_ids.front());
    EXPECT_NE(thread_ids.front(), current_thread_id());
}

// The usual shape: an object owns its queue and runner; the runner thread
// drops the last reference when it ends and so deletes both.
struct service : ref_counted {
    std::atomic<int>* destroys;
    semaphore* destroyed;
    work_queue queue;
    async_thread_queue_runner runner{&queue, this, "service"};
    service(std::atomic<int>* d, semaphore* s) : destroys(d), destroyed(s) {}
    void destroy() override {
        destroys->fetch_add(1);
        semaphore* signal = destroyed;
        ref_counted::destroy();
        signal->signal();
    }
};

TEST(async_thread_queue_runner_threads, the_thread_ending_last_deletes_the_owner_with_its_runner) {
    for (bool from_own_thread : {false, true}) {
        SCOPED_TRACE(from_own_thread ? "shut down from its own item" : "shut down from outside");
        std::atomic<int> destroys{0};
        semaphore destroyed{0}, ran{0};
        SP<service> s(new service(&destroys, &destroyed));
        s->queue.push([&ran, from_own_thread, raw = s.get()] {
            if (from_own_thread) raw->runner.shutdown();
            ran.signal();
        });
        ASSERT_TRUE(ran.timed_wait(30000));
        if (!from_own_thread) s->runner.async_shutdown();
        s.reset();
        ASSERT_TRUE(destroyed.timed_wait(30000));
        EXPECT_EQ(destroys.load(), 1);
    }
}

}  // namespace
