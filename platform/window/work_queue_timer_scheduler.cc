/*
 * Turns callables into delayed jobs on a borrowed work queue; the queued job and the caller share
 * one proxy, through which a time-out can still be called off until it starts.
 */
#include "platform/window/work_queue_timer_scheduler.h"

#include <utility>

#include "core/main_thread_queue.h"
#include "core/work_queue.h"

namespace {

struct timeout_work_proxy : px_timeout_work_proxy {
    explicit timeout_work_proxy(function<void() &&> c) : callable(std::move(c)) {}
    function<void() &&> callable;
};

}  // namespace

void work_queue_timer_scheduler::post(function<void() &&> callable, int delay_ms) {
    queue->push_delayed(std::move(callable), delay_ms);
}

SP<px_timeout_work_proxy> work_queue_timer_scheduler::set_timeout(function<void() &&> callable, int delay_ms) {
    SP<timeout_work_proxy> proxy(new timeout_work_proxy(std::move(callable)));
    queue->push_delayed(
        [proxy] {
            if (proxy->cancelled.load(std::memory_order_acquire) || !proxy->callable) return;
            // Moved out first, so a cancel made from inside the running callable empties the
            // proxy's field and not the function being executed.
            function<void() &&> run = std::move(proxy->callable);
            std::move(run)();
        },
        delay_ms);
    return proxy;
}

void work_queue_timer_scheduler::cancel(SP<px_timeout_work_proxy>& timeout) {
    if (!timeout) return;
    timeout->cancelled.store(true, std::memory_order_release);
    static_cast<timeout_work_proxy*>(timeout.get())->callable = {};
}
