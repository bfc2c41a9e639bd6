#pragma once
// Queue runners that own their thread: thread_queue_runner starts it at once,
// async_thread_queue_runner when the first item arrives.

#include "core/basic_queue_runner.h"
#include "core/mutex.h"
#include "core/ref_counted.h"
#include "core/thread.h"

// Runs the queue on a named thread of its own. Destroy it from another thread
// than its own (an item may call shutdown(), not delete the runner).
class thread_queue_runner : public basic_queue_runner {
public:
    // The thread is named `name` (the kernel keeps 15 characters). When the
    // system refuses the thread, started() is false and items stay queued.
    thread_queue_runner(work_queue* queue, char const* name);
    // Detaches from the queue, then shuts down and joins the thread.
    ~thread_queue_runner() override;

    bool started() const { return thread != 0; }

    // Stops the loop and joins the thread. Called from one of its own items
    // it only stops the loop; the destructor joins later.
    void shutdown();

private:
    thread_handle thread = 0;
};

// Starts its thread when the first item is pushed and keeps `owner` alive
// until that thread has ended. Meant to be owned by `owner`: when the thread
// drops its reference last, `owner` and with it the runner go away. Callers
// of shutdown() or async_shutdown() hold their own reference on `owner`.
class async_thread_queue_runner : public basic_queue_runner {
public:
    // Takes one reference on `owner` (which may be null).
    async_thread_queue_runner(work_queue* queue, ref_counted* owner, char const* name);
    // Detaches from the queue, then async_shutdown() when not shut down yet.
    ~async_thread_queue_runner() override;

    // Starts the thread on the first push; a push after a refused thread
    // tries again.
    void item_added() override;

    // Stops the loop without waiting for it; the thread drops its reference
    // on `owner` when it ends, or, when no thread was ever started, the
    // reference is dropped here.
    void async_shutdown() { stop(false); }
    // The same, but waits for the thread to end (except from the thread
    // itself, which cannot wait for itself).
    void shutdown() { stop(true); }

    bool started();

private:
    void stop(bool join);

    mutex start_lock;  // guards `thread` and orders starting against stopping
    thread_handle thread = 0;
    ref_counted* owner;
    char name[16];
};
