#pragma once
// Runs a work queue on the calling thread until a condition holds, the way a
// requester's event loop would while it waits for asynchronous results, or
// runs what is due at once.

#include <cstdint>
#include <functional>
#include <vector>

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

// Runs once what is due now, as the queue's runner would, without waiting;
// returns how many items ran. `next_due`, when given, gets when the next
// queued item is due (0: none queued).
inline int run_due_items(work_queue* queue, int64_t* next_due = nullptr) {
    std::vector<work_queue::due_item> due;
    int64_t next = 0;
    queue->extract_ready_items(&due, &next);
    for (auto& [when, item] : due) {
        (*item)();
        delete item;
    }
    if (next_due) *next_due = next;
    return static_cast<int>(due.size());
}
