#pragma once
// basic_queue_runner: drives a work_queue from whichever thread calls run().
// Pushes wake the loop through a semaphore; delayed items wake it when they
// fall due.

#include <atomic>

#include "core/semaphore.h"
#include "core/work_queue.h"

class basic_queue_runner : public work_queue_runner {
public:
    // Attaches itself to the queue, which must outlive it.
    explicit basic_queue_runner(work_queue* queue);
    // Detaches from the queue (unless a derived destructor did); pushes after
    // that only queue their items.
    ~basic_queue_runner() override;

    // Only the first push after the loop last looked signals the semaphore.
    void item_added() override;

    // Runs items as they fall due until shutdown(); the batch that is ready
    // when the loop sees the shutdown still runs, later delayed items stay in
    // the queue.
    void run();
    // Asks run() to return; callable from any thread, including from an item.
    void shutdown();

    // True on the thread inside this runner's run().
    bool is_current_thread() const;

protected:
    // For derived runners, which attach at the end of their own constructor
    // so that no push calls into an object still being built.
    struct attach_later {};
    basic_queue_runner(work_queue* queue, attach_later) : queue(queue) {}
    void attach();

    bool is_running() const { return running.load(); }
    // The first half of shutdown(): the loop returns once it is woken.
    void stop_running() { running.store(false); }
    // Detaches from the queue once. A derived runner calls it first in its
    // destructor, so that no push calls into an object being torn down.
    void detach();

private:
    work_queue* queue;
    bool attached = false;
    semaphore wake{0};
    std::atomic<int> pending{0};
    std::atomic<bool> running{true};
};
