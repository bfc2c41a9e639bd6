#include <benchmark/benchmark.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "core/thread_queue_runner.h"
#include "core/work_queue.h"

namespace {

// Post-to-run latency across threads: the benchmark thread posts a burst of
// items to a queue served by another thread and spins until the last one has
// run. The spin is the same for every implementation, so the difference is
// the queue's hand-over: push, wake-up, extraction and the call.

void wait_for(std::atomic<long> const& ran, long target) {
    while (ran.load(std::memory_order_acquire) != target) {
    }
}

// Posts bursts of items that count themselves and waits until all ran.
template <class Queue>
void post_bursts_and_wait(benchmark::State& state, Queue& queue) {
    std::atomic<long> ran{0};
    long target = 0;
    int const burst = int(state.range(0));
    for (auto _ : state) {
        for (int i = 0; i < burst; ++i) queue.push([&ran] { ran.fetch_add(1, std::memory_order_release); });
        target += burst;
        wait_for(ran, target);
    }
    state.SetItemsProcessed(state.iterations() * burst);
}

void bm_post_to_run_ours(benchmark::State& state) {
    work_queue queue;
    thread_queue_runner runner(&queue, "bench_runner");
    post_bursts_and_wait(state, queue);
}

// The usual standard-library queue: a mutex, a condition variable and a deque
// of std::function, drained a whole deque at a time like ours.
class std_cv_queue {
public:
    std_cv_queue()
        : worker([this] {
              std::deque<std::function<void()>> batch;
              for (;;) {
                  {
                      std::unique_lock<std::mutex> hold(lock);
                      ready.wait(hold, [this] { return stopping || !items.empty(); });
                      if (items.empty()) return;
                      batch.swap(items);
                  }
                  for (auto& item : batch) item();
                  batch.clear();
              }
          }) {}
    ~std_cv_queue() {
        {
            std::lock_guard<std::mutex> hold(lock);
            stopping = true;
        }
        ready.notify_one();
        worker.join();
    }

    void push(std::function<void()> item) {
        {
            std::lock_guard<std::mutex> hold(lock);
            items.push_back(std::move(item));
        }
        ready.notify_one();
    }

private:
    std::mutex lock;
    std::condition_variable ready;
    std::deque<std::function<void()>> items;
    bool stopping = false;
    std::thread worker;
};

void bm_post_to_run_std_cv(benchmark::State& state) {
    std_cv_queue queue;
    post_bursts_and_wait(state, queue);
}

BENCHMARK(bm_post_to_run_ours)->Name("work_queue_post_to_run/ours")->Arg(1)->Arg(64)->UseRealTime();
BENCHMARK(bm_post_to_run_std_cv)->Name("work_queue_post_to_run/std_cv")->Arg(1)->Arg(64)->UseRealTime();

}  // namespace
