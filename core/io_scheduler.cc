/*
 * Runs queued requests on a pool of threads and sends their completions back to a result queue.
 * push_request links a request into a list under the lock and then signals the semaphore; each
 * worker loops in worker_main, blocking in pop_request until a unit arrives, then runs the request
 * and drops the reference the push took.
 */
#include "core/io_scheduler.h"

#include <algorithm>

namespace {

// Completes a basic_io_request on the requester's queue; dropping the item
// unrun still releases the request.
class basic_io_request_work_item final : public work_item {
public:
    explicit basic_io_request_work_item(basic_io_request* request) : request(request) {}
    void operator()() override { request->complete(); }

private:
    SP<basic_io_request> request;
};

}  // namespace

void basic_io_request::run(io_worker_context* context) {
    execute(context);
    context->result_queue->push(new basic_io_request_work_item(this));
}

io_scheduler::io_scheduler(work_queue* result_queue, int workers) {
    compute_runner = std::make_unique<thread_queue_runner>(&compute, "io_compute");
    start_workers(result_queue, workers);
}

io_scheduler::~io_scheduler() {
    stop.store(true);
    // One unit per worker is enough, as each returns at the first unit it takes once stop is set,
    // so stop has to be stored first.
    for (size_t i = 0; i < workers.size(); ++i) queued.signal();
    for (auto& worker : workers) {
        worker->stop.store(1);
        join_thread(worker->thread);
    }
    // Comes after the joins, since a request still running could push to the compute queue.
    compute_runner.reset();
    compute.clear();
    for (request_list& list : lists) {
        while (io_request* request = list.head) {
            // Read before the release, which may free the request.
            list.head = request->next;
            request->release();
        }
        list.tail = nullptr;
    }
}

void io_scheduler::push_request(io_request* request, int priority) {
    // Retained before it is linked: a worker may pop, run and release it as soon as the lock is
    // free. The links live in the request, so it can wait in only one list at a time.
    request->retain();
    request_list& list = lists[std::clamp(priority, 0, priority_count - 1)];
    {
        lock_guard guard(&lock);
        request->next = nullptr;
        request->previous = list.tail;
        if (list.tail)
            list.tail->next = request;
        else
            list.head = request;
        list.tail = request;
    }
    queued.signal();
}

io_request* io_scheduler::pop_request() {
    // Every push gave one unit, so a unit taken finds a request waiting; the
    // units given at the stop find none.
    for (;;) {
        queued.wait();
        if (stop.load()) return nullptr;
        lock_guard guard(&lock);
        for (request_list& list : lists) {
            io_request* request = list.head;
            if (!request) continue;
            list.head = request->next;
            if (list.head)
                list.head->previous = nullptr;
            else
                list.tail = nullptr;
            request->next = request->previous = nullptr;
            return request;
        }
    }
}

void io_scheduler::start_workers(work_queue* result_queue, int count) {
    // With 5 running, a count of 3 starts none. Workers already running keep their earlier result
    // queue.
    int const wanted = std::min(count, max_workers);
    while (worker_count() < wanted) {
        auto worker = std::make_unique<io_worker_context>();
        worker->scheduler = this;
        worker->result_queue = result_queue;
        worker->compute_queue = &compute;
        worker->thread = create_thread(worker_main, worker.get());
        if (!worker->thread) return;  // the system refused; keep those we have
        workers.push_back(std::move(worker));
    }
}

void* io_scheduler::worker_main(void* argument) {
    set_current_thread_name("io_worker");
    auto* context = static_cast<io_worker_context*>(argument);
    while (io_request* request = context->scheduler->pop_request()) {
        request->run(context);
        request->release();
    }
    return nullptr;
}
