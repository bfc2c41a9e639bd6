/*
 * Completion climbs a task tree: split hands a node's work to two children, each report deletes a
 * child, and the last one passes upwards until a waitable_task signals.
 */
#include "core/task.h"

#include "core/task_pool.h"

void task<void>::count_down() {
    if (references.fetch_sub(1, std::memory_order_acq_rel) == 1) report_done();
}

void task<void>::child_done(runnable_task* child) {
    delete child;
    count_down();
}

void base_task<void>::split(task_pool* pool, base_task* lower, base_task* upper) {
    // Set before either submit, since a child may finish on another thread at once.
    references.store(2, std::memory_order_relaxed);
    lower->parent = this;
    upper->parent = this;
    pool->submit(upper);
    pool->submit(lower);
}

void waitable_task::child_done(runnable_task*) {
    done.store(true, std::memory_order_release);
    signal.signal();
}
