#pragma once
// work_stealing_deque: one owner thread pushes and pops tasks at the bottom
// (newest first) without a lock; any number of thieves take the oldest task
// from the top, racing each other and the owner through a compare-and-swap
// on `top`. The circular array doubles when full; replaced arrays stay alive
// until the deque goes, since a thief may still be reading one.

#include <atomic>
#include <cstdint>
#include <vector>

class runnable_task;

class work_stealing_deque {
public:
    static constexpr uint64_t initial_capacity = 4096;

    work_stealing_deque();
    ~work_stealing_deque();
    work_stealing_deque(work_stealing_deque const&) = delete;
    work_stealing_deque& operator=(work_stealing_deque const&) = delete;

    // Owner only.
    void push(runnable_task* task);
    // Owner only: the newest task, or null when empty.
    runnable_task* pop();
    // Any thread: the oldest task, or null when empty.
    runnable_task* steal();

    // The current capacity and the number of arrays it outgrew (owner only).
    uint64_t capacity() const { return array.load(std::memory_order_relaxed)->capacity; }
    std::size_t retired_count() const { return retired.size(); }

private:
    struct task_array {
        uint64_t capacity;
        std::atomic<runnable_task*>* slots() { return reinterpret_cast<std::atomic<runnable_task*>*>(this + 1); }
        std::atomic<runnable_task*>& slot(uint64_t index) { return slots()[index & (capacity - 1)]; }
        static task_array* make(uint64_t capacity);
        static void destroy(task_array* array);
    };

    task_array* grow(task_array* full, uint64_t top, uint64_t bottom);

    // Thieves and the owner write different fields; keep them on their own
    // lines so that neither side's writes evict the other's reads.
    alignas(128) std::atomic<uint64_t> top{0};
    alignas(128) std::atomic<uint64_t> bottom{0};
    alignas(128) std::atomic<task_array*> array;
    alignas(128) std::vector<task_array*> retired;
};
