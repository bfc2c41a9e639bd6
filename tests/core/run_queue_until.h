#pragma once
// Runs a work queue on the calling thread until a condition holds, the way a
// requester's event loop would while it waits for asynchronous results.

#include <functional>

#include "core/basic_queue_runner.h"
#include "core/clock.h"
#include "core/work_queue.h"

// False when `done` still does not hold after 20 s.
inline bool run_until(work_queue* queue, std::function<bool()> const& done) {
    int64_t const give_up = time_now_milliseconds() + 20000;
    while (!done()) {
        if (time_now_milliseconds() > give_up) return false;
        basic_queue_runner runner(queue);
        queue->push_delayed([&runner] { runner.shutdown(); }, 2);
        runner.run();
    }
    return true;
}
