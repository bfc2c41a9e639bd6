#include "vcs/lazy_work_queue.h"

#include "core/thread_queue_runner.h"
#include "core/work_queue.h"

// The runner's thread holds the core until it ends, so the queue outlives
// every item the thread is still running.
struct lazy_work_queue::core final : ref_counted {
    explicit core(char const* name) : runner(&queue, this, name) {}
    work_queue queue;
    async_thread_queue_runner runner;
};

lazy_work_queue::lazy_work_queue(char const* thread_name) : shared(new core(thread_name)) {}

lazy_work_queue::~lazy_work_queue() { shared->runner.async_shutdown(); }

void lazy_work_queue::push(function<void() &&>&& item) { shared->queue.push(std::move(item)); }

bool lazy_work_queue::thread_started() const { return shared->runner.started(); }
