#pragma once
// result_helper: the result of an I/O request, delivered twice: on_worker on
// the I/O worker that made it, then on_requester on the requester's queue.
struct io_worker_context;

class result_helper {
public:
    virtual ~result_helper() = default;
    virtual void on_worker() = 0;
    virtual void on_requester() = 0;

    // Runs on_worker here, then hands the result to the context's result
    // queue, which runs on_requester and deletes it (or deletes it unrun
    // when the queue is cleared).
    void dispatch(io_worker_context* context);
};
