// Work posted from a worker thread into the running GLib loop: the main
// queue's pipe wake-up against GLib's own g_main_context_invoke, one post at
// a time (latency, with median and 99th percentile) and in bursts
// (throughput).

#include <benchmark/benchmark.h>
#include <glib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "core/main_thread_queue.h"
#include "bench/platform/start_platform.h"

namespace {

using steady = std::chrono::steady_clock;

// A thread that runs one job at a time for the main thread.
class poster {
public:
    // The worker starts inside the constructor, so it relies on `thread` being declared last: the
    // lock, condition, job and flag are already initialised when loop() first touches them.
    poster() : thread([this] { loop(); }) {}
    ~poster() {
        {
            std::lock_guard<std::mutex> hold(lock);
            stopping = true;
        }
        wake.notify_one();
        // Waits for a job in progress to finish. A job stored but not yet taken is dropped, since
        // loop() tests `stopping` first.
        thread.join();
    }
    // There is a single slot, not a queue: a second call before the worker takes the first job
    // would replace it. The benchmarks wait for a job's posts to arrive before they hand over the
    // next.
    void run(std::function<void()> next) {
        {
            std::lock_guard<std::mutex> hold(lock);
            job = std::move(next);
        }
        wake.notify_one();
    }

private:
    void loop() {
        std::unique_lock<std::mutex> hold(lock);
        for (;;) {
            wake.wait(hold, [this] { return stopping || job; });
            if (stopping) return;
            std::function<void()> current = std::move(job);
            // A moved-from std::function has an unspecified value, so it is emptied explicitly;
            // otherwise the wait's predicate could hold again with no new job.
            job = nullptr;
            // The job runs unlocked, so run() can store the next one without waiting for this one
            // to return.
            hold.unlock();
            current();
            hold.lock();
        }
    }

    std::mutex lock;
    std::condition_variable wake;
    std::function<void()> job;
    bool stopping = false;
    std::thread thread;
};

// Allocated by post_glib for each post and freed by on_invoke.
struct invoke_data {
    std::atomic<int>* left;
    steady::time_point posted;
    std::vector<double>* latencies;
};

gboolean on_invoke(gpointer data) {
    auto* d = static_cast<invoke_data*>(data);
    if (d->latencies) d->latencies->push_back(std::chrono::duration<double, std::nano>(steady::now() - d->posted).count());
    d->left->fetch_sub(1, std::memory_order_relaxed);
    delete d;
    // Makes the callback run once; a repeat would use the deleted data.
    return G_SOURCE_REMOVE;
}

void post_ours(std::atomic<int>* left, std::vector<double>* latencies) {
    steady::time_point const posted = steady::now();
    px_run_on_main_thread(
        [left, posted, latencies] {
            if (latencies)
                latencies->push_back(std::chrono::duration<double, std::nano>(steady::now() - posted).count());
            left->fetch_sub(1, std::memory_order_relaxed);
        },
        0);
}

void post_glib(std::atomic<int>* left, std::vector<double>* latencies) {
    g_main_context_invoke(nullptr, on_invoke, new invoke_data{left, steady::now(), latencies});
}

// Blocks in GLib between wake-ups instead of spinning. Relaxed order is enough for on_invoke,
// which runs on this same thread, the context's owner.
void run_loop_until_done(std::atomic<int> const& left) {
    while (left.load(std::memory_order_relaxed) > 0) g_main_context_iteration(nullptr, TRUE);
}

// Sorts the caller's samples in place. With 200 samples the median is index 100 and the 99th
// percentile index 198; a single sample gives index 0 for both.
void report_percentiles(benchmark::State& state, std::vector<double>& latencies) {
    if (latencies.empty()) return;
    std::sort(latencies.begin(), latencies.end());
    state.counters["median_ns"] = latencies[latencies.size() / 2];
    state.counters["p99_ns"] = latencies[latencies.size() * 99 / 100];
}

void bm_post_latency(benchmark::State& state, void (*post)(std::atomic<int>*, std::vector<double>*)) {
    if (!start_platform()) {
        state.SkipWithError("px_init failed");
        return;
    }
    poster worker;
    std::vector<double> latencies;
    // Room for 1,048,576 samples, so that up to that count no reallocation falls inside the
    // measured loop.
    latencies.reserve(1 << 20);
    for (auto _ : state) {
        std::atomic<int> left{1};
        worker.run([&] { post(&left, &latencies); });
        run_loop_until_done(left);
    }
    report_percentiles(state, latencies);
}

void bm_post_throughput(benchmark::State& state, void (*post)(std::atomic<int>*, std::vector<double>*)) {
    if (!start_platform()) {
        state.SkipWithError("px_init failed");
        return;
    }
    poster worker;
    int const burst = static_cast<int>(state.range(0));
    for (auto _ : state) {
        std::atomic<int> left{burst};
        worker.run([&] {
            for (int i = 0; i < burst; ++i) post(&left, nullptr);
        });
        run_loop_until_done(left);
    }
    // Counts posts rather than bursts: 3 iterations of 10000 report 30000 items.
    state.SetItemsProcessed(state.iterations() * burst);
}

void bm_post_latency_ours(benchmark::State& state) { bm_post_latency(state, post_ours); }
void bm_post_latency_glib(benchmark::State& state) { bm_post_latency(state, post_glib); }
void bm_post_throughput_ours(benchmark::State& state) { bm_post_throughput(state, post_ours); }
void bm_post_throughput_glib(benchmark::State& state) { bm_post_throughput(state, post_glib); }

// Wall-clock time, because the main thread's CPU time would miss the worker's share and the time
// spent blocked in the loop.
BENCHMARK(bm_post_latency_ours)->Name("post_latency/ours")->UseRealTime();
BENCHMARK(bm_post_latency_glib)->Name("post_latency/glib")->UseRealTime();
BENCHMARK(bm_post_throughput_ours)->Name("post_throughput/ours")->Arg(10000)->UseRealTime();
BENCHMARK(bm_post_throughput_glib)->Name("post_throughput/glib")->Arg(10000)->UseRealTime();

}  // namespace
