#include "core/basic_queue_runner.h"

#include <algorithm>
#include <vector>

#include "core/clock.h"

namespace {

// The runner whose run() the calling thread is in.
thread_local basic_queue_runner const* current_runner = nullptr;

}  // namespace

basic_queue_runner::basic_queue_runner(work_queue* q) : queue(q) { attach(); }

void basic_queue_runner::attach() {
    attached = true;
    queue->attach_runner(this);
}

basic_queue_runner::~basic_queue_runner() { detach(); }

void basic_queue_runner::detach() {
    if (attached) queue->detach_runner();
    attached = false;
}

void basic_queue_runner::item_added() {
    if (pending.fetch_add(1) == 0) wake.signal();
}

void basic_queue_runner::run() {
    basic_queue_runner const* const outer = current_runner;
    current_runner = this;
    std::vector<work_queue::due_item> batch;
    wake.wait();
    for (;;) {
        pending.store(0);
        bool const keep_running = running.load();
        int64_t next_due = 0;
        queue->extract_ready_items(&batch, &next_due);
        for (auto& [due, item] : batch) {
            (*item)();
            delete item;
        }
        batch.clear();
        if (!keep_running) break;
        if (next_due == 0) {
            wake.wait();
        } else {
            int64_t const wait_ms = std::max<int64_t>(next_due - time_now_milliseconds(), 1);
            wake.timed_wait(static_cast<unsigned int>(std::min<int64_t>(wait_ms, 0x7fffffff)));
        }
    }
    current_runner = outer;
}

void basic_queue_runner::shutdown() {
    stop_running();
    // The virtual call, so that a derived runner wakes its loop its own way.
    item_added();
}

bool basic_queue_runner::is_current_thread() const { return current_runner == this; }
