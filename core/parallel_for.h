#pragma once
// Parallel loops on a task pool.
//
// parallel_for(pool, begin, end, body) calls body(i) for every index of
// [begin, end) (or body(*it) for every element of an iterator range) on the
// pool's workers and the calling thread, in no defined order, and returns
// when every call has returned. The range is a tree of tasks: each node
// halves its range until at most Grain elements remain, then runs the body
// over its piece in ascending order. The body must be safe to call from
// several threads at once; it may itself run a nested parallel_for.

#include <cstddef>
#include <type_traits>

#include "core/task.h"
#include "core/task_pool.h"

template <class Iterator, class Body, std::size_t Grain>
class parallel_for_task : public base_task<void> {
public:
    static_assert(Grain > 0, "a piece holds at least one element");

    parallel_for_task(Iterator begin, Iterator end, Body const* body) : begin(begin), end(end), body(body) {}

    void run(task_pool* pool) override {
        auto const n = end - begin;
        if (n <= static_cast<decltype(n)>(Grain)) {
            for (Iterator i = begin; i < end; ++i) {
                if constexpr (std::is_integral_v<Iterator>) {
                    (*body)(i);
                } else {
                    (*body)(*i);
                }
            }
            report_done();
            return;
        }
        Iterator const mid = begin + n / 2;
        split(pool, new parallel_for_task(begin, mid, body), new parallel_for_task(mid, end, body));
    }

private:
    Iterator begin;
    Iterator end;
    Body const* body;
};

// The root of a loop: it hands the whole range to one node and reports to
// its continuation once both the continuation is known and the node has
// reported.
template <class Iterator, class Body, std::size_t Grain>
class root_parallel_for_task : public task<void> {
public:
    root_parallel_for_task(Iterator begin, Iterator end, Body const* body)
        : begin(begin), end(end < begin ? begin : end), body(body) {
        references.store(2, std::memory_order_relaxed);
    }

    void set_continuation(runnable_task* continuation) override {
        parent = continuation;
        count_down();
    }

    void run(task_pool* pool) override {
        auto* node = new parallel_for_task<Iterator, Body, Grain>(begin, end, body);
        node->set_continuation(this);
        pool->submit(node);
    }

private:
    Iterator begin;
    Iterator end;
    Body const* body;
};

template <std::size_t Grain = 4096, class Iterator, class Body>
void parallel_for(task_pool* pool, Iterator begin, std::type_identity_t<Iterator> end, Body const& body) {
    pool->run_and_wait(new root_parallel_for_task<Iterator, Body, Grain>(begin, end, &body));
}
