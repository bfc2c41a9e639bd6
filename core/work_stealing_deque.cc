#include "core/work_stealing_deque.h"

#include <cstdlib>
#include <new>

// The owner's pop and a thief's steal order their access to `top` and
// `bottom` with sequentially consistent operations rather than fences, so
// that the last task goes to exactly one of them (and so that the thread
// sanitizer, which does not model fences, sees the same ordering).

work_stealing_deque::task_array* work_stealing_deque::task_array::make(uint64_t capacity) {
    void* memory = std::malloc(sizeof(task_array) + capacity * sizeof(std::atomic<runnable_task*>));
    if (!memory) std::abort();  // out of memory ends the process
    auto* made = ::new (memory) task_array{capacity};
    for (uint64_t i = 0; i < capacity; ++i) ::new (&made->slots()[i]) std::atomic<runnable_task*>(nullptr);
    return made;
}

void work_stealing_deque::task_array::destroy(task_array* array) { std::free(array); }

work_stealing_deque::work_stealing_deque() : array(task_array::make(initial_capacity)) { retired.reserve(32); }

work_stealing_deque::~work_stealing_deque() {
    task_array::destroy(array.load(std::memory_order_relaxed));
    for (task_array* old : retired) task_array::destroy(old);
}

work_stealing_deque::task_array* work_stealing_deque::grow(task_array* full, uint64_t t, uint64_t b) {
    task_array* bigger = task_array::make(full->capacity * 2);
    for (uint64_t i = t; i < b; ++i) {
        bigger->slot(i).store(full->slot(i).load(std::memory_order_relaxed), std::memory_order_relaxed);
    }
    retired.push_back(full);
    array.store(bigger, std::memory_order_release);
    return bigger;
}

void work_stealing_deque::push(runnable_task* task) {
    uint64_t const b = bottom.load(std::memory_order_relaxed);
    uint64_t const t = top.load(std::memory_order_acquire);
    task_array* current = array.load(std::memory_order_relaxed);
    if (b - t >= current->capacity) current = grow(current, t, b);
    current->slot(b).store(task, std::memory_order_relaxed);
    bottom.store(b + 1, std::memory_order_seq_cst);
}

runnable_task* work_stealing_deque::pop() {
    uint64_t b = bottom.load(std::memory_order_relaxed);
    // `top` only grows, so a stale value can only make the deque look fuller.
    if (top.load(std::memory_order_relaxed) >= b) return nullptr;
    b -= 1;
    bottom.store(b, std::memory_order_seq_cst);
    uint64_t t = top.load(std::memory_order_seq_cst);
    if (b > t) return array.load(std::memory_order_relaxed)->slot(b).load(std::memory_order_relaxed);
    runnable_task* task = nullptr;
    if (b == t) {
        // The last task: a thief may be taking it right now.
        task = array.load(std::memory_order_relaxed)->slot(b).load(std::memory_order_relaxed);
        if (!top.compare_exchange_strong(t, t + 1, std::memory_order_seq_cst, std::memory_order_relaxed)) {
            task = nullptr;
        }
    }
    bottom.store(b + 1, std::memory_order_relaxed);
    return task;
}

runnable_task* work_stealing_deque::steal() {
    for (;;) {
        uint64_t t = top.load(std::memory_order_seq_cst);
        uint64_t const b = bottom.load(std::memory_order_seq_cst);
        if (t >= b) return nullptr;
        task_array* current = array.load(std::memory_order_acquire);
        runnable_task* task = current->slot(t).load(std::memory_order_relaxed);
        if (top.compare_exchange_strong(t, t + 1, std::memory_order_seq_cst, std::memory_order_relaxed)) return task;
    }
}
