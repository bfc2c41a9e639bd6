#pragma once
// task_pool: the process-wide work-stealing pool of "task_worker" threads.
//
// Every record has a work-stealing deque. A worker runs its own tasks newest
// first, steals the oldest task of another record when it runs dry, then
// takes tasks that threads outside the pool queued on the shared `global`
// list, and parks on its semaphore when there is nothing at all. Record 0
// has no thread: it is lent to an outside thread for the duration of
// run_and_wait, so that the thread can help with its own tree.

#include <atomic>
#include <cstdint>
#include <deque>
#include <string>

#include "core/mutex.h"
#include "core/semaphore.h"
#include "core/thread.h"
#include "core/work_stealing_deque.h"

class runnable_task;
class task_pool;
class waitable_task;

struct alignas(128) task_worker {
    task_worker(task_pool* pool, uint64_t worker_index);

    unsigned int random;  // MINSTD state, used only by the record's own thread
    thread_handle thread = 0;  // 0 for record 0
    uint64_t worker_index;
    task_pool* pool;
    semaphore wake{0};
    work_stealing_deque tasks;
};

class task_pool {
public:
    static constexpr uint64_t max_records = 8;

    // Starts min(worker_threads, 7) "task_worker" threads. When the system
    // refuses one, the pool keeps the threads it has and start_error() says
    // so.
    explicit task_pool(unsigned long worker_threads);
    // Wakes and joins every worker. Tasks that outside threads queued and
    // no worker took are deleted without running.
    ~task_pool();
    task_pool(task_pool const&) = delete;
    task_pool& operator=(task_pool const&) = delete;

    // Null, or "thread constructor failed" when fewer threads started than
    // were asked for.
    char const* start_error() const { return error; }
    // The number of records (record 0 and one per thread); every
    // current_worker_index() of this pool lies below it.
    uint64_t worker_count() const { return count; }

    // Queues a task: on the calling thread's own deque when it holds a
    // record of this pool, else on `global`; wakes one parked worker.
    void submit(runnable_task* task);

    // Runs `root` (made with new) on the calling thread and returns when its
    // whole tree has reported; the thread runs tasks of its own deque
    // meanwhile. Deletes the root. Callable from workers (nested loops) and
    // from any number of outside threads at once: one of them borrows
    // record 0 and helps, the others wait while the workers run their trees.
    void run_and_wait(runnable_task* root);

    // Runs tasks of the calling thread's own deque until `waitable` is done,
    // then waits for it, spinning briefly before it blocks. Never steals.
    void run_until(waitable_task* waitable);

private:
    static void* worker_entry(void* record);
    void worker_loop(task_worker* self);
    runnable_task* steal_from(task_worker* const* others, uint64_t other_count);
    void push_global(runnable_task* task);
    // With `lock` held: the parked worker to wake, if any.
    task_worker* pop_idle();
    bool start_worker(uint64_t index);

    mutex lock;
    std::deque<runnable_task*> global;  // guarded by `lock`
    bool stop = false;                  // guarded by `lock`
    uint64_t count = 1;
    // Written under `lock`, read without it by submit().
    std::atomic<uint64_t> idle_count{0};
    task_worker* idle[max_records + 1] = {};  // entries 1 to idle_count; top at idle_count
    task_worker* workers[max_records] = {};
    std::atomic<bool> record0_lent{false};
    char const* error = nullptr;
};

// The index of the calling thread's record, below worker_count(); all ones
// on a thread that holds no record.
uint64_t current_worker_index();

// The worker threads init_task_pool starts for a processor count (negative
// read as 0): one fewer than the processors when there are more than two,
// else one.
unsigned long default_task_worker_count(long hardware_threads);

// Make the process-wide pool, replacing (and destroying) any previous one.
// False, with *error set to "thread constructor failed", when the system
// refused a worker thread; the pool then runs with the threads it has.
bool init_task_pool(std::string* error = nullptr);
bool init_single_worker_task_pool(std::string* error = nullptr);

// The process-wide pool; null before init_task_pool.
task_pool* global_task_pool();
