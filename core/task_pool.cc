#include "core/task_pool.h"

#include <unistd.h>

#include <algorithm>
#include <memory>
#include <random>

#include "core/clock.h"
#include "core/random_numbers.h"
#include "core/task.h"

namespace {

// The record of the calling thread: a worker's own, record 0 while an
// outside thread is inside run_and_wait, else null.
thread_local task_worker* g_tls_worker = nullptr;

std::unique_ptr<task_pool> process_pool;

// std::shuffle wants a uniform random bit generator.
class minstd_engine {
public:
    using result_type = unsigned int;
    explicit minstd_engine(unsigned int* state) : state(state) {}
    static constexpr result_type min() { return 1; }
    static constexpr result_type max() { return 2147483646; }
    result_type operator()() { return minstd_next(state); }

private:
    unsigned int* state;
};

// A worker that finds nothing to steal parks at once: spinning idle workers
// took processors from the threads doing the work, and a submit wakes a
// parked worker anyway. The waiting caller spins briefly, since its wake-up
// ends the whole loop.
constexpr int64_t waiter_spin_ns = 500000;

void pause_briefly() {
    for (int i = 0; i < 8; ++i) {
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#elif defined(__aarch64__)
        asm volatile("yield" ::: "memory");
#endif
    }
}

bool install_pool(unsigned long worker_threads, std::string* error) {
    process_pool = std::make_unique<task_pool>(worker_threads);
    char const* failure = process_pool->start_error();
    if (failure && error) *error = failure;
    return !failure;
}

}  // namespace

task_worker::task_worker(task_pool* pool_, uint64_t worker_index_)
    : random(worker_index_ < 2 ? 1 : static_cast<unsigned int>(worker_index_)),
      worker_index(worker_index_),
      pool(pool_) {}

task_pool::task_pool(unsigned long worker_threads) {
    uint64_t const wanted = std::min<uint64_t>(worker_threads, max_records - 1) + 1;
    workers[0] = new task_worker(this, 0);
    uint64_t started = 1;
    while (started < wanted && start_worker(started)) ++started;
    if (started < wanted) error = "thread constructor failed";
    // Workers read `count` and the records only once woken, which happens
    // after this constructor has returned.
    count = started;
    for (uint64_t i = 1; i < count; ++i) idle[i] = workers[i];
    idle_count.store(count - 1, std::memory_order_relaxed);
}

task_pool::~task_pool() {
    {
        lock_guard hold(&lock);
        stop = true;
    }
    for (uint64_t i = 1; i < count; ++i) workers[i]->wake.signal();
    for (uint64_t i = 1; i < count; ++i) join_thread(workers[i]->thread);
    for (uint64_t i = 0; i < count; ++i) delete workers[i];
    // Queued from outside and never taken: what they hold is released,
    // their work is not done.
    for (runnable_task* task : global) delete task;
}

bool task_pool::start_worker(uint64_t index) {
    auto* record = new task_worker(this, index);
    workers[index] = record;
    record->thread = create_thread(worker_entry, record);
    if (record->thread) return true;
    delete record;
    workers[index] = nullptr;
    return false;
}

void* task_pool::worker_entry(void* argument) {
    auto* self = static_cast<task_worker*>(argument);
    g_tls_worker = self;
    set_current_thread_name("task_worker");
    self->pool->worker_loop(self);
    return nullptr;
}

void task_pool::worker_loop(task_worker* self) {
    self->wake.wait();
    task_worker* others[max_records - 1];
    uint64_t other_count = 0;
    for (uint64_t i = 0; i < count; ++i) {
        if (i != self->worker_index) others[other_count++] = workers[i];
    }
    minstd_engine engine(&self->random);
    for (;;) {
        runnable_task* task = self->tasks.pop();
        if (!task) {
            // A fresh order each time, so that thieves spread over the
            // records instead of all raiding the same one first.
            std::shuffle(others, others + other_count, engine);
            task = steal_from(others, other_count);
        }
        if (!task) {
            lock.lock();
            if (stop) {
                lock.unlock();
                return;
            }
            if (global.empty()) {
                uint64_t const parked = idle_count.load(std::memory_order_relaxed) + 1;
                idle[parked] = self;
                // All parked: the next wake-up takes the highest index.
                if (parked == count - 1) {
                    std::sort(idle + 1, idle + parked + 1,
                              [](task_worker* a, task_worker* b) { return a->worker_index < b->worker_index; });
                }
                idle_count.store(parked, std::memory_order_relaxed);
                lock.unlock();
                self->wake.wait();
                continue;
            }
            task = global.front();
            global.pop_front();
            lock.unlock();
        }
        task->run(this);
    }
}

runnable_task* task_pool::steal_from(task_worker* const* others, uint64_t other_count) {
    for (uint64_t i = 0; i < other_count; ++i) {
        if (runnable_task* task = others[i]->tasks.steal()) return task;
    }
    return nullptr;
}

task_worker* task_pool::pop_idle() {
    uint64_t const parked = idle_count.load(std::memory_order_relaxed);
    if (parked == 0) return nullptr;
    idle_count.store(parked - 1, std::memory_order_relaxed);
    return idle[parked];
}

void task_pool::push_global(runnable_task* task) {
    task_worker* woken;
    {
        lock_guard hold(&lock);
        global.push_back(task);
        woken = pop_idle();
    }
    if (woken) woken->wake.signal();
}

void task_pool::submit(runnable_task* task) {
    task_worker* const self = g_tls_worker;
    if (!self || self->pool != this) {
        push_global(task);
        return;
    }
    self->tasks.push(task);
    // Nobody parked: every worker is busy and will look here when it runs
    // dry, and we run the task ourselves if no one takes it first.
    if (idle_count.load(std::memory_order_relaxed) == 0) return;
    task_worker* woken;
    {
        lock_guard hold(&lock);
        woken = pop_idle();
    }
    if (woken) woken->wake.signal();
}

void task_pool::run_and_wait(runnable_task* root) {
    task_worker* const previous = g_tls_worker;
    bool borrowed = false;
    if (!previous || previous->pool != this) {
        // One outside thread at a time holds record 0; another one meanwhile
        // leaves its tree to the workers and only waits.
        borrowed = !record0_lent.exchange(true, std::memory_order_acquire);
        g_tls_worker = borrowed ? workers[0] : nullptr;
    }
    waitable_task waitable;
    root->set_continuation(&waitable);
    root->run(this);
    run_until(&waitable);
    delete root;
    if (borrowed) {
        // Tasks a body submitted beside the tree would have no owner once
        // record 0 is returned.
        while (runnable_task* left = workers[0]->tasks.pop()) push_global(left);
        record0_lent.store(false, std::memory_order_release);
    }
    g_tls_worker = previous;
}

void task_pool::run_until(waitable_task* waitable) {
    task_worker* const self = g_tls_worker;
    if (self && self->pool == this) {
        while (!waitable->is_done()) {
            runnable_task* task = self->tasks.pop();
            if (!task) break;
            task->run(this);
        }
        int64_t const give_up = time_now_nanoseconds() + waiter_spin_ns;
        while (!waitable->is_done() && time_now_nanoseconds() < give_up) pause_briefly();
    }
    // Taken even when done is already set: the reporter may still be inside
    // signal(), and the semaphore dies with our caller's frame.
    waitable->wait();
}

uint64_t current_worker_index() {
    task_worker* const self = g_tls_worker;
    return self ? self->worker_index : ~uint64_t(0);
}

unsigned long default_task_worker_count(long hardware_threads) {
    if (hardware_threads < 0) hardware_threads = 0;
    return hardware_threads > 2 ? static_cast<unsigned long>(hardware_threads - 1) : 1;
}

bool init_task_pool(std::string* error) {
    return install_pool(default_task_worker_count(sysconf(_SC_NPROCESSORS_ONLN)), error);
}

bool init_single_worker_task_pool(std::string* error) { return install_pool(1, error); }

task_pool* global_task_pool() { return process_pool.get(); }
