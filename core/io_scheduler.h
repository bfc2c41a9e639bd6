#pragma once
// io_scheduler: "io_worker" threads that run queued I/O requests from eight
// priority lists, lowest index first and in queue order within a list, plus
// one "io_compute" queue that requests may hand heavier work to.
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>
#include "core/mutex.h"
#include "core/ref_counted.h"
#include "core/semaphore.h"
#include "core/thread.h"
#include "core/thread_queue_runner.h"
#include "core/work_queue.h"

class io_scheduler;

// What a request's run() receives: the worker it runs on.
struct io_worker_context {
    io_scheduler* scheduler = nullptr;
    work_queue* result_queue = nullptr;  // the requester's queue
    work_queue* compute_queue = nullptr;
    std::atomic<uint8_t> stop{0};
    thread_handle thread = 0;
};

// A queued operation. The scheduler holds one reference while it is queued
// and running; results that refer back to it hold their own.
class io_request : public ref_counted {
public:
    virtual void run(io_worker_context* context) = 0;

private:
    friend class io_scheduler;
    io_request* next = nullptr;
    io_request* previous = nullptr;
};

// A request whose work needs no context.
class pure_io_request : public io_request {
public:
    virtual void execute() = 0;
    void run(io_worker_context*) final { execute(); }
};

// A request that works on the worker, then completes on the requester's
// queue.
class basic_io_request : public io_request {
public:
    virtual void execute(io_worker_context* context) = 0;
    virtual void complete() {}
    void run(io_worker_context* context) final;
};

class io_scheduler {
public:
    static constexpr int priority_count = 8;
    static constexpr int max_workers = 1024;

    // Starts max(workers, 0) workers delivering to `result_queue`.
    io_scheduler(work_queue* result_queue, int workers);
    // Stops and joins the workers; requests still queued are dropped unrun,
    // and so are items still waiting on the compute queue.
    ~io_scheduler();
    io_scheduler(io_scheduler const&) = delete;
    io_scheduler& operator=(io_scheduler const&) = delete;

    // Takes a reference on the request. Priorities outside 0 to 7 are
    // clamped to the nearest list.
    void push_request(io_request* request, int priority);
    // On a worker: the next request (its reference now the caller's), or null
    // once the scheduler stops.
    io_request* pop_request();
    // Raises the worker count to min(count, 1024); it never shrinks. Called
    // by the scheduler's owner, one thread at a time.
    void start_workers(work_queue* result_queue, int count);
    int worker_count() const { return static_cast<int>(workers.size()); }
    work_queue* compute_queue() { return &compute; }

private:
    struct request_list {
        io_request* head = nullptr;
        io_request* tail = nullptr;
    };
    static void* worker_main(void* argument);

    mutex lock;
    request_list lists[priority_count];  // under `lock`
    semaphore queued{0};
    std::atomic<bool> stop{false};
    work_queue compute;
    std::unique_ptr<thread_queue_runner> compute_runner;
    std::vector<std::unique_ptr<io_worker_context>> workers;
};
