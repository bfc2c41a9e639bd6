/*
 * Value and continuation may come in either order; the lock settles which was first, and the later
 * one runs the continuation.
 */
#include "core/future.h"

bool future_core_base::is_ready() const {
    lock.lock();
    bool const result = ready;
    lock.unlock();
    return result;
}

void future_core_base::then(function<void() &&>&& next) {
    lock.lock();
    if (ready) {
        lock.unlock();
        std::move(next)();
        return;
    }
    continuation = std::move(next);
    lock.unlock();
}

void future_core_base::set_ready() {
    lock.lock();
    ready = true;
    // Taken under the lock but run after it, so the continuation can call is_ready without
    // deadlock.
    function<void() &&> taken = std::move(continuation);
    lock.unlock();
    if (taken) std::move(taken)();
}
