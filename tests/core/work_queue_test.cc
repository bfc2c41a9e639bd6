#include "core/work_queue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/clock.h"

namespace {

// What happened to the items of one test.
struct item_log {
    std::string ran;
    std::string deleted;
};

class logged_item : public work_item {
public:
    logged_item(item_log* log, char name) : log(log), name(name) {}
    ~logged_item() override { log->deleted += name; }
    void operator()() override { log->ran += name; }

private:
    item_log* log;
    char name;
};

// Runs what is ready now, the way a runner does.
int64_t run_ready(work_queue* queue) {
    std::vector<work_queue::due_item> batch;
    int64_t next_due = -1;
    queue->extract_ready_items(&batch, &next_due);
    for (auto& [due, item] : batch) {
        (*item)();
        delete item;
    }
    return next_due;
}

struct push {
    char name;
    int delay_ms;
};

// Delays far apart (or in the past) make the expected order independent of
// the milliseconds that pass while pushing: immediate items first in push
// order, then by delay, equal delays in push order. Items a day away stay.
TEST(work_queue, items_come_out_immediate_first_then_by_due_time_in_push_order) {
    struct scenario {
        std::vector<push> pushes;
        std::string ready;
    };
    int const later = 24 * 3600 * 1000;
    scenario const scenarios[] = {
        {{{'a', 0}, {'b', 0}, {'c', 0}}, "abc"},
        {{{'d', -1000}, {'i', 0}, {'j', 0}}, "ijd"},
        {{{'x', later}, {'i', 0}, {'p', -2000}, {'q', -1000}, {'j', 0}}, "ijpq"},
        {{{'b', -500}, {'a', -1500}, {'c', -500}, {'d', -500}}, "abcd"},
        {{{'l', later}, {'m', later}, {'i', 0}}, "i"},
        {{{'e', -1}, {'f', -1}, {'g', -1}, {'h', 0}}, "hefg"},
    };
    for (auto const& s : scenarios) {
        item_log log;
        work_queue queue;
        for (auto p : s.pushes) queue.push_delayed(new logged_item(&log, p.name), p.delay_ms);
        run_ready(&queue);
        EXPECT_EQ(log.ran, s.ready);
        EXPECT_EQ(log.deleted, s.ready);
    }
}

TEST(work_queue, a_queue_holding_only_a_delayed_item_reports_its_due_time) {
    item_log log;
    work_queue queue;
    int64_t const before = time_now_milliseconds();
    queue.push_delayed(new logged_item(&log, 'a'), 60000);
    int64_t const after = time_now_milliseconds();
    int64_t const next_due = run_ready(&queue);
    EXPECT_EQ(log.ran, "");
    EXPECT_GE(next_due, before + 60000);
    EXPECT_LE(next_due, after + 60000);
    // Still there after the extraction, and deleted with the queue.
    EXPECT_EQ(run_ready(&queue), next_due);
}

TEST(work_queue, next_due_is_zero_once_no_delayed_item_is_left) {
    item_log log;
    work_queue queue;
    queue.push_delayed(new logged_item(&log, 'a'), -10);
    queue.push(new logged_item(&log, 'b'));
    EXPECT_EQ(run_ready(&queue), 0);
    EXPECT_EQ(log.ran, "ba");
    EXPECT_EQ(run_ready(&queue), 0);
    EXPECT_EQ(log.ran, "ba");
}

TEST(work_queue, clear_and_destruction_delete_items_without_running_them) {
    item_log log;
    {
        work_queue queue;
        queue.push(new logged_item(&log, 'a'));
        queue.push_delayed(new logged_item(&log, 'b'), 60000);
        queue.clear();
        EXPECT_EQ(log.deleted, "ab");
        queue.push(new logged_item(&log, 'c'));
        queue.push_delayed(new logged_item(&log, 'd'), 60000);
        queue.push_delayed(new logged_item(&log, 'e'), -5);
    }
    EXPECT_EQ(log.ran, "");
    EXPECT_EQ(log.deleted, "abced");
}

// An item whose destructor posts again: the queue's lock is not held while
// items are deleted, and the late item is deleted too.
class reposting_item : public work_item {
public:
    reposting_item(work_queue* queue, item_log* log) : queue(queue), log(log) {}
    ~reposting_item() override { queue->push(new logged_item(log, 'z')); }
    void operator()() override {}

private:
    work_queue* queue;
    item_log* log;
};

TEST(work_queue, an_item_posting_from_its_destructor_during_clear_is_deleted_too) {
    item_log log;
    work_queue queue;
    queue.push(new reposting_item(&queue, &log));
    queue.clear();
    EXPECT_EQ(log.deleted, "z");
    EXPECT_EQ(run_ready(&queue), 0);
    EXPECT_EQ(log.ran, "");
}

TEST(work_queue, callables_and_callbacks_are_wrapped_as_items) {
    work_queue queue;
    std::string ran;
    queue.push([&ran] { ran += "f"; });
    queue.push_delayed([&ran] { ran += "g"; }, -1);
    queue.push([](void* out) { *static_cast<std::string*>(out) += "c"; }, &ran);
    queue.push_delayed([](void* out) { *static_cast<std::string*>(out) += "d"; }, &ran, -2);
    run_ready(&queue);
    EXPECT_EQ(ran, "fcdg");

    // A callable that never ran is destroyed with its item.
    auto shared = std::make_shared<int>(0);
    queue.push([keep = shared] {});
    EXPECT_EQ(shared.use_count(), 2);
    queue.clear();
    EXPECT_EQ(shared.use_count(), 1);
}

class counting_runner : public work_queue_runner {
public:
    void item_added() override { added.fetch_add(1); }
    std::atomic<int> added{0};
};

TEST(work_queue, the_attached_runner_hears_of_every_push_and_of_items_already_waiting) {
    item_log log;
    work_queue queue;
    counting_runner runner;
    queue.attach_runner(&runner);
    EXPECT_EQ(runner.added.load(), 0);  // nothing waiting
    queue.detach_runner();

    queue.push(new logged_item(&log, 'a'));  // no runner: only queued
    queue.attach_runner(&runner);
    EXPECT_EQ(runner.added.load(), 1);  // told of 'a' at once
    queue.push(new logged_item(&log, 'b'));
    queue.push_delayed(new logged_item(&log, 'c'), 60000);
    EXPECT_EQ(runner.added.load(), 3);
    queue.detach_runner();
    queue.push(new logged_item(&log, 'd'));
    EXPECT_EQ(runner.added.load(), 3);
    run_ready(&queue);
    EXPECT_EQ(log.ran, "abd");
}

// Producers keep pushing while runners are attached, detached and destroyed
// at once: no push may reach a runner after detach_runner() returned (the
// sanitizers see a use after free or a race otherwise).
TEST(work_queue_threads, detaching_a_runner_is_safe_while_producers_push) {
    work_queue queue;
    std::atomic<bool> stop{false};
    std::atomic<int> pushed{0};
    std::vector<std::thread> producers;
    for (int t = 0; t < 4; ++t) {
        producers.emplace_back([&] {
            while (!stop.load()) {
                queue.push([] {});
                pushed.fetch_add(1);
            }
        });
    }
    int total_seen = 0;
    for (int round = 0; round < 300; ++round) {
        auto* runner = new counting_runner;
        queue.attach_runner(runner);
        while (runner->added.load() < 3 && pushed.load() < 2000000) std::this_thread::yield();
        queue.detach_runner();
        total_seen += runner->added.load();
        delete runner;
        queue.clear();
    }
    stop.store(true);
    for (auto& p : producers) p.join();
    EXPECT_GT(total_seen, 0);
    EXPECT_LE(total_seen, pushed.load());
}

}  // namespace
