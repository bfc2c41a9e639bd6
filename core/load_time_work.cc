/*
 * Runs functions on detached threads and lets others wait until none is left. A count under the
 * lock takes the place of joining, and an atomic flag mirrors whether it is zero. The first start
 * also registers the wait to run at exit.
 */
#include "core/load_time_work.h"

#include <atomic>
#include <cstdlib>
#include <condition_variable>

#include "core/mutex.h"
#include "core/thread.h"

namespace {

struct load_time_state {
    mutex lock;
    std::condition_variable_any finished;
    // Started works that have not finished; guarded by the lock.
    int running = 0;
    std::atomic<bool> idle{true};  // no work runs: the common case answers without the lock
};

// Never destroyed: work may still run while the process exits.
load_time_state& state() {
    static load_time_state* const made = new load_time_state;
    return *made;
}

struct started_work {
    void (*work)();
};

void* run_work(void* argument) {
    auto* started = static_cast<started_work*>(argument);
    set_current_thread_name("load_time_work");
    started->work();
    delete started;
    load_time_state& s = state();
    lock_guard hold(&s.lock);
    // The release pairs with the acquire in wait_for_load_time_work: whoever sees idle without
    // taking the lock also sees what the work wrote.
    if (--s.running == 0) s.idle.store(true, std::memory_order_release);
    s.finished.notify_all();
    return nullptr;
}

}  // namespace

void start_load_time_work(void (*work)()) {
    load_time_state& s = state();
    // Before the libraries' own tear-down, which exit runs after this.
    [[maybe_unused]] static bool const waits_at_exit = std::atexit(wait_for_load_time_work) == 0;
    {
        lock_guard hold(&s.lock);
        // Counted before the thread exists, so a wait right after this call cannot miss the work.
        ++s.running;
        s.idle.store(false, std::memory_order_relaxed);
    }
    auto* started = new started_work{work};
    thread_handle const thread = create_thread(run_work, started);
    if (thread == 0) {
        // Without a thread the work runs here before the call returns, and run_work still lowers
        // the count and frees the argument.
        run_work(started);
        return;
    }
    detach_thread(thread);
}

void wait_for_load_time_work() {
    load_time_state& s = state();
    if (s.idle.load(std::memory_order_acquire)) return;
    s.lock.lock();
    s.finished.wait(s.lock, [&s] { return s.running == 0; });
    s.lock.unlock();
}
