/*
 * Compares the task pool with oneTBB and OpenMP on two loads: a flat loop with a tiny body, where
 * the cost of sharing out the work shows, and a recursive Fibonacci tree, where creating,
 * scheduling and joining small tasks does. The pool, the TBB arena and the loop's data are
 * function-local statics, created on first use and shared by the benchmarks that follow. The pool
 * comes first, because its worker count sets the size of the arena and of the OpenMP teams.
 */
#include <benchmark/benchmark.h>
#include <oneapi/tbb/parallel_for.h>
#include <oneapi/tbb/task_arena.h>
#include <oneapi/tbb/task_group.h>
#include <unistd.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "core/parallel_for.h"
#include "core/task.h"
#include "core/task_pool.h"

namespace {

// Every implementation gets the same number of threads: our workers plus
// the waiting caller.
task_pool* shared_pool() {
    static std::unique_ptr<task_pool> pool =
        std::make_unique<task_pool>(default_task_worker_count(sysconf(_SC_NPROCESSORS_ONLN)));
    return pool.get();
}

int thread_count() { return static_cast<int>(shared_pool()->worker_count()); }

tbb::task_arena& shared_arena() {
    static tbb::task_arena arena(thread_count());
    return arena;
}

// A cheap body over 10^7 indices.
constexpr std::size_t loop_size = 10000000;

std::vector<uint32_t>& loop_data() {
    // Callers fetch the data before their timed loop, so allocating and filling these 40 MB is not
    // measured. The values carry over from one benchmark to the next.
    static std::vector<uint32_t> data(loop_size, 1);
    return data;
}

// Unsigned arithmetic wraps modulo 2^32, so any number of passes over the same data stays well
// defined.
inline void step(uint32_t& v) { v = v * 1664525u + 1013904223u; }

void bm_parallel_for_ours(benchmark::State& state) {
    task_pool* pool = shared_pool();
    uint32_t* data = loop_data().data();
    for (auto _ : state) {
        parallel_for(pool, std::size_t(0), loop_size, [data](std::size_t i) { step(data[i]); });
        // Makes the compiler treat the array as read here, so the stores of a pass cannot be
        // dropped.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * loop_size);
}

void bm_parallel_for_tbb(benchmark::State& state) {
    uint32_t* data = loop_data().data();
    for (auto _ : state) {
        shared_arena().execute([data] {
            tbb::parallel_for(tbb::blocked_range<std::size_t>(0, loop_size), [data](tbb::blocked_range<std::size_t> r) {
                for (std::size_t i = r.begin(); i != r.end(); ++i) step(data[i]);
            });
        });
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * loop_size);
}

void bm_parallel_for_omp(benchmark::State& state) {
    uint32_t* data = loop_data().data();
    int const threads = thread_count();
    for (auto _ : state) {
#pragma omp parallel for num_threads(threads)
        for (std::size_t i = 0; i < loop_size; ++i) step(data[i]);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * loop_size);
}

// Wall time is what counts: the calling thread's CPU time would leave out the work done on the
// other threads.
BENCHMARK(bm_parallel_for_ours)->Name("parallel_for_1e7/ours")->UseRealTime();
BENCHMARK(bm_parallel_for_tbb)->Name("parallel_for_1e7/tbb")->UseRealTime();
BENCHMARK(bm_parallel_for_omp)->Name("parallel_for_1e7/omp")->UseRealTime();

// fib(30) as a task tree, sequential below the cutoff.
constexpr int fib_n = 30;
// Below this a subtree is computed by plain recursion. A node for 10 thus has the leaves 9 and 8,
// and the tree for 30 has 57313 nodes.
constexpr int fib_cutoff = 10;

int64_t fib_sequential(int n) { return n < 2 ? n : fib_sequential(n - 1) + fib_sequential(n - 2); }

// Continuation style: a node hands both subproblems to the pool and adds the
// results when the second child reports.
class fib_task : public task<void> {
public:
    fib_task(int n, int64_t* result) : n(n), result(result) {}

    void run(task_pool* pool) override {
        if (n < fib_cutoff) {
            *result = fib_sequential(n);
            report_done();
            return;
        }
        // The count must stand before the first submit: a child may finish on another thread and
        // reach child_done before the second one is even submitted. For the same reason both
        // continuations are set first.
        references.store(2, std::memory_order_relaxed);
        auto* first = new fib_task(n - 1, &x);
        auto* second = new fib_task(n - 2, &y);
        first->set_continuation(this);
        second->set_continuation(this);
        pool->submit(first);
        pool->submit(second);
    }

    // The two children may report at the same time from different threads. fetch_sub returns the
    // old value, so just the later one sees 1 and adds up; acquire-release ordering makes the
    // other child's result visible to it. Nothing may touch this node after report_done, because
    // the parent's child_done deletes the child that reports.
    void child_done(runnable_task* child) override {
        delete child;
        if (references.fetch_sub(1, std::memory_order_acq_rel) == 1) {
            *result = x + y;
            report_done();
        }
    }

private:
    int n;
    int64_t* result;
    // Each child writes its own slot through its result pointer, so the two need no lock. The node
    // has to live until both have reported.
    int64_t x = 0;
    int64_t y = 0;
};

void bm_fib_ours(benchmark::State& state) {
    task_pool* pool = shared_pool();
    for (auto _ : state) {
        int64_t result = 0;
        pool->run_and_wait(new fib_task(fib_n, &result));
        benchmark::DoNotOptimize(result);
    }
}

int64_t fib_tbb(int n) {
    if (n < fib_cutoff) return fib_sequential(n);
    int64_t x = 0;
    int64_t y = 0;
    tbb::task_group group;
    // One half goes to the group and the other runs right here. The lambda writes x by reference,
    // so the wait must come before x is read or goes out of scope.
    group.run([&] { x = fib_tbb(n - 1); });
    y = fib_tbb(n - 2);
    group.wait();
    return x + y;
}

void bm_fib_tbb(benchmark::State& state) {
    for (auto _ : state) {
        int64_t result = 0;
        shared_arena().execute([&] { result = fib_tbb(fib_n); });
        benchmark::DoNotOptimize(result);
    }
}

int64_t fib_omp(int n) {
    if (n < fib_cutoff) return fib_sequential(n);
    // The task needs shared(x): a local variable is otherwise copied into the task, and the sum
    // would miss its result. y is computed by the current thread, and the taskwait keeps x alive
    // until the task has written it.
    int64_t x = 0;
    int64_t y = 0;
#pragma omp task shared(x)
    x = fib_omp(n - 1);
    y = fib_omp(n - 2);
#pragma omp taskwait
    return x + y;
}

void bm_fib_omp(benchmark::State& state) {
    int const threads = thread_count();
    for (auto _ : state) {
        // One thread of the team starts the recursion, while the others wait at the end of the
        // single block and pick up the tasks it creates.
        int64_t result = 0;
#pragma omp parallel num_threads(threads)
#pragma omp single
        result = fib_omp(fib_n);
        benchmark::DoNotOptimize(result);
    }
}

BENCHMARK(bm_fib_ours)->Name("task_tree_fib30/ours")->UseRealTime();
BENCHMARK(bm_fib_tbb)->Name("task_tree_fib30/tbb")->UseRealTime();
BENCHMARK(bm_fib_omp)->Name("task_tree_fib30/omp")->UseRealTime();

}  // namespace
