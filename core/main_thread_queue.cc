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
