#pragma once
// The tasks that the task pool runs.
//
// runnable_task is what the pool sees: it calls run() on whichever thread
// took the task and never deletes a task. A tree of tasks reports upwards:
// a finished task calls its parent's child_done(), and the parent deletes
// the child. Tasks are allocated from the per-thread task storage, so
// `new` and `delete` on any task class go through task_alloc and task_free.
//
// task<void> is a task with a parent to notify and an atomic count of the
// reports it still waits for; base_task<void> is the base of the nodes of a
// parallel loop; waitable_task is the completion signal a waiting thread
// blocks on; basic_task runs one callable and deletes itself.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>
#include <utility>

#include "core/semaphore.h"
#include "core/task_storage.h"

class task_pool;

class runnable_task {
public:
    virtual ~runnable_task() = default;
    // Does the task's work; may submit further tasks to `pool`.
    virtual void run(task_pool* pool) = 0;
    // A child reports that it and everything below it are done.
    virtual void child_done(runnable_task* child) = 0;
    // Names the task to report to when this one is done.
    virtual void set_continuation(runnable_task* continuation) = 0;

    static void* operator new(std::size_t size) { return task_alloc(size); }
    static void operator delete(void* task) { task_free(task); }
    // Task storage aligns to 8 bytes only.
    static void* operator new(std::size_t, std::align_val_t) = delete;
    static void operator delete(void*, std::align_val_t) = delete;
};

template <class Result>
class task;

template <>
class task<void> : public runnable_task {
public:
    void set_continuation(runnable_task* continuation) override { parent = continuation; }

    // Deletes the child; the last expected report passes completion on to
    // the parent.
    void child_done(runnable_task* child) override;

protected:
    // Counts down one expected report; the last one reports to the parent.
    // Nothing may touch the task after that, since the parent may delete it.
    void count_down();
    void report_done() { parent->child_done(this); }

    std::atomic<int32_t> references{0};
    runnable_task* parent = nullptr;
};

template <class Result>
class base_task;

// A node of a parallel loop: it either runs its piece and reports, or hands
// its piece to two children and reports once both have.
template <>
class base_task<void> : public task<void> {
protected:
    // The upper half goes first, so that the owner's next pop (newest first)
    // takes the lower half while thieves take the older, larger pieces.
    void split(task_pool* pool, base_task* lower, base_task* upper);
};

// The completion signal of a task tree. It lives on the waiting thread's
// stack: reporting to it never deletes the reporting task.
class waitable_task : public runnable_task {
public:
    void run(task_pool*) override {}
    void child_done(runnable_task*) override;
    void set_continuation(runnable_task*) override {}

    bool is_done() const { return done.load(std::memory_order_acquire); }
    // Blocks until the tree has reported.
    void wait() { signal.wait(); }

private:
    semaphore signal{0};
    std::atomic<bool> done{false};
};

// Runs one callable once, then deletes itself. Submit it on its own; it has
// no children and reports to nobody.
template <class Function>
class basic_task : public runnable_task {
public:
    static_assert(std::is_invocable_v<Function&>, "a basic_task runs a callable taking no arguments");

    explicit basic_task(Function function) : function(std::move(function)) {}

    void run(task_pool*) override {
        function();
        delete this;
    }
    void child_done(runnable_task*) override {}
    void set_continuation(runnable_task*) override {}

private:
    Function function;
};
