/*
 * A thread of its own polls the state that arm and disarm set from the waiting thread, and logs or
 * kills when the wait grows too long. One lock guards that state.
 */
#include "plugin/reply_watchdog.h"

#include <atomic>

#include "core/log.h"
#include "plugin/plugin_runner_table.h"
#include "plugin/reply_wait_limits.h"

reply_watchdog::reply_watchdog(clock_function clock, int poll_ms) : clock(clock), poll_ms(poll_ms) {
    thread = create_thread(&reply_watchdog::run, this);
    if (!thread) CORVANE_LOG_HERE << "plugin host: no thread for the reply watchdog";
}

reply_watchdog::~reply_watchdog() {
    // The signal ends the timed wait early, and the join keeps the thread from using a destroyed
    // object.
    stop.signal();
    if (thread) join_thread(thread);
}

void* reply_watchdog::run(void* self) {
    set_current_thread_name("reply_watchdog");
    auto* watchdog = static_cast<reply_watchdog*>(self);
    while (!watchdog->stop.timed_wait(unsigned(watchdog->poll_ms))) watchdog->check();
    return nullptr;
}

void reply_watchdog::arm(uint64_t runner, uint32_t event) {
    int64_t const now = clock();
    lock_guard hold(&lock);
    armed = true;
    // Both marks start afresh, so each wait can be logged and killed once.
    logged = false;
    killed = false;
    runner_index = runner;
    event_id = event;
    since = now;
}

void reply_watchdog::disarm() {
    lock_guard hold(&lock);
    armed = false;
}

void reply_watchdog::check() {
    int64_t const now = clock();
    bool log_it = false;
    bool kill_it = false;
    uint64_t runner = 0;
    uint32_t event = 0;
    {
        // Only the decision is made under the lock; logging and killing happen after it, so they
        // don't hold up arm or disarm.
        lock_guard hold(&lock);
        if (!armed) return;
        int64_t const waited = now - since;
        runner = runner_index;
        event = event_id;
        // With a poll each 250 ms, a look at 4900 ms does nothing, the one at 5150 logs, and later
        // ones find the mark set.
        if (waited >= reply_wait_log_ms && !logged) log_it = logged = true;
        if (waited >= reply_wait_kill_ms && !killed) kill_it = killed = true;
    }
    std::string const name = "plugin_runner" + plugin_runner(runner).suffix;
    if (log_it) {
        CORVANE_LOG_HERE << "plugin host: " << name << " has not answered event " << event << " for "
                         << reply_wait_log_ms / 1000 << " s";
    }
    if (kill_it) {
        CORVANE_LOG_HERE << "plugin host: " << name << " has not answered event " << event << " for "
                         << reply_wait_kill_ms / 1000 << " s; stopping it";
        kill_plugin_runner(runner);
    }
}
