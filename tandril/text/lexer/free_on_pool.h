#pragma once
// Hands what a compile no longer needs to the task pool to be freed there:
// freeing large trees of small records is a good part of a load, and the
// calling thread has the rest of the load to get on with. Without a pool
// that has threads the value is freed here.

#include <utility>

#include "core/task.h"
#include "core/task_pool.h"

template <typename T>
void free_on_pool(T value) {
    task_pool* const pool = global_task_pool();
    if (!pool || pool->worker_count() < 2) return;
    pool->submit(new basic_task([held = std::move(value)] {}));
}
