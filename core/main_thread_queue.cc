/*
 * Gives every thread one shared queue for work on the main thread. A timeout is an ordinary posted
 * callable wrapped with a shared flag: cancelling sets the flag and leaves the item queued, and
 * the wrapper reads it when its turn comes.
 */
#include "core/main_thread_queue.h"

#include <utility>

work_queue& px_main_work_queue() {
    // Never destroyed: other threads may still post while the process exits.
    static work_queue* const queue = new work_queue;
    return *queue;
}

void px_run_on_main_thread(void (*callback)(void*), void* argument, int delay_ms) {
    px_main_work_queue().push_delayed(callback, argument, delay_ms);
}

void px_run_on_main_thread(function<void() &&>&& callable, int delay_ms) {
    px_main_work_queue().push_delayed(std::move(callable), delay_ms);
}

SP<px_timeout_work_proxy> px_set_timeout(function<void() &&>&& callable, int delay_ms) {
    SP<px_timeout_work_proxy> proxy(new px_timeout_work_proxy);
    px_run_on_main_thread(
        [callable = std::move(callable), proxy]() mutable {
            // The flag is read once, just before the call, so a cancel that comes after this check
            // no longer stops the callable.
            if (!proxy->cancelled.load(std::memory_order_acquire)) std::move(callable)();
        },
        delay_ms);
    return proxy;
}

void px_cancel_timeout(SP<px_timeout_work_proxy> const& timeout) {
    if (timeout) timeout->cancelled.store(true, std::memory_order_release);
}
