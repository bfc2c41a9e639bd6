/*
 * Checks when and on which thread a continuation runs, and when the state shared by a promise and
 * its futures is freed. A continuation attached without a queue runs inside whichever call comes
 * second, set_value or then; one attached with a queue waits until drain runs that queue on the
 * test's thread. The lifetime tests put a tracked object into the value or into the continuation
 * and read its counter, which is declared before the promise and so outlives the state.
 */
#include "core/future.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/basic_queue_runner.h"
#include "core/thread.h"

namespace {

// Counts the live copies of itself, so a test sees what the state still holds.
struct tracked {
    explicit tracked(std::atomic<int>* live) : live(live) { ++*live; }
    tracked(tracked const& other) : live(other.live) { ++*live; }
    // A moved-from object still runs its destructor, so a move has to count up like a copy or the
    // total would drop below zero.
    tracked(tracked&& other) noexcept : live(other.live) { ++*live; }
    ~tracked() { --*live; }
    std::atomic<int>* live;
};

// The shutdown item goes in behind the work already queued, so run() returns on the calling thread
// once that work is done.
void drain(work_queue* queue) {
    basic_queue_runner runner(queue);
    queue->push([&runner] { runner.shutdown(); });
    runner.run();
}

TEST(future_test, continuation_attached_to_a_ready_future_runs_at_once) {
    promise<std::string> p;
    future<std::string> f = p.get_future();
    p.set_value("done");
    EXPECT_TRUE(f.is_ready());
    EXPECT_EQ(f.value(), "done");
    int calls = 0;
    std::string seen;
    std::move(f).then([&](std::string const& v) {
        ++calls;
        seen = v;
    });
    EXPECT_FALSE(f.valid());  // attaching consumed it
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(seen, "done");
}

TEST(future_test, continuation_attached_first_runs_when_the_value_is_set) {
    promise<int> p;
    future<int> f = p.get_future();
    EXPECT_FALSE(f.is_ready());
    int calls = 0;
    int seen = 0;
    std::move(f).then([&](int v) {
        ++calls;
        seen = v;
    });
    EXPECT_EQ(calls, 0);
    p.set_value(42);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(seen, 42);
}

TEST(future_threads, continuation_runs_on_the_setting_thread) {
    promise<int> p;
    int seen = 0;
    int ran_on = 0;
    p.get_future().then([&](int v) {
        seen = v;
        ran_on = current_thread_id();
    });
    int setter = 0;
    std::thread thread([&] {
        setter = current_thread_id();
        p.set_value(7);
    });
    thread.join();
    EXPECT_EQ(seen, 7);
    EXPECT_EQ(ran_on, setter);
    EXPECT_NE(ran_on, current_thread_id());
}

// Attaching and setting race on two threads; whichever wins, the
// continuation runs once with the value.
TEST(future_threads, attaching_and_setting_concurrently_run_the_continuation_once) {
    // One round seldom hits the race, so many rounds give both orders a chance.
    for (int round = 0; round < 2000; ++round) {
        promise<std::vector<int>> p;
        future<std::vector<int>> f = p.get_future();
        std::atomic<int> calls{0};
        std::atomic<int> sum{0};
        std::thread setter([&p, round] { p.set_value(std::vector<int>{round, 1}); });
        std::move(f).then([&](std::vector<int> const& v) {
            sum += v[0] + v[1];
            ++calls;
        });
        // After the join the continuation has finished on either path: inside then, which has
        // returned, or inside set_value on the joined thread. Joining before the ASSERTs also
        // matters because a failed one returns, and destroying a joinable std::thread ends the
        // process.
        setter.join();
        ASSERT_EQ(calls, 1) << "round " << round;
        // The vector is {round, 1}, so round 5 must give 6; a second run of the continuation would
        // give 12.
        ASSERT_EQ(sum, round + 1);
    }
}

TEST(future_test, queued_continuation_runs_on_the_queue_not_in_the_setter) {
    work_queue queue;
    promise<std::string> p;
    int calls = 0;
    std::string seen;
    p.get_future().then(&queue, [&](std::string const& v) {
        ++calls;
        seen = v;
    });
    p.set_value("queued");
    EXPECT_EQ(calls, 0);
    drain(&queue);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(seen, "queued");
}

// The queued item keeps the state, and so the value, alive after both the
// promise and the future are gone.
TEST(future_test, queued_continuation_outlives_promise_and_future) {
    work_queue queue;
    std::atomic<int> live{0};
    // Starts at -1, a count that cannot occur, so a continuation that never ran is told apart from
    // one that saw no live copy.
    std::atomic<int> seen_live{-1};
    {
        promise<tracked> p;
        p.get_future().then(&queue, [&](tracked const& t) { seen_live = t.live->load(); });
        p.set_value(tracked(&live));
    }
    EXPECT_EQ(live, 1);
    drain(&queue);
    EXPECT_EQ(seen_live, 1);
    EXPECT_EQ(live, 0);
}

TEST(future_test, ready_future_attached_to_a_queue_still_goes_through_the_queue) {
    work_queue queue;
    promise<int> p;
    p.set_value(3);
    int seen = 0;
    p.get_future().then(&queue, [&](int v) { seen = v; });
    EXPECT_EQ(seen, 0);
    drain(&queue);
    EXPECT_EQ(seen, 3);
}

TEST(future_test, last_release_frees_the_value) {
    std::atomic<int> live{0};
    {
        promise<tracked> p;
        future<tracked> f = p.get_future();
        p.set_value(tracked(&live));
        EXPECT_EQ(live, 1);
        { promise<tracked> dropped = p; }
        EXPECT_EQ(live, 1);  // the future still holds the state
    }
    EXPECT_EQ(live, 0);
}

TEST(future_test, last_release_frees_a_continuation_that_never_ran) {
    std::atomic<int> live{0};
    {
        promise<int> p;
        // The closure holds its tracked through a shared_ptr, so copying or moving the closure
        // leaves the count at 1; it reaches 0 when the last copy of the closure is gone.
        p.get_future().then([t = std::make_shared<tracked>(&live)](int) { FAIL() << "never set"; });
        EXPECT_EQ(live, 1);
    }
    EXPECT_EQ(live, 0);
}

TEST(future_test, continuation_is_destroyed_once_it_ran) {
    std::atomic<int> live{0};
    promise<int> p;
    future<int> f = p.get_future();
    int calls = 0;
    // A second future from the same promise takes the continuation, because then would consume
    // `f`, which must keep the state alive for the checks below.
    p.get_future().then([&calls, t = std::make_shared<tracked>(&live)](int) { ++calls; });
    p.set_value(1);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(live, 0);  // the state lives on in `f`, the continuation does not
    EXPECT_TRUE(f.is_ready());
}

}  // namespace
