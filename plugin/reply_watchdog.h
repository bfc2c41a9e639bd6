#pragma once
// reply_watchdog: watches the editor's main thread while it waits for a
// runner. A wait that passes reply_wait_log_ms is logged once, naming the
// runner and the event; one that passes reply_wait_kill_ms kills the runner,
// whose exit poisons its channels and so ends the wait with the event's
// empty result.

#include <cstdint>

#include "core/mutex.h"
#include "core/semaphore.h"
#include "core/thread.h"

class reply_watchdog {
public:
    // Monotonic milliseconds.
    using clock_function = int64_t (*)();

    // Starts the thread "reply_watchdog", which looks every `poll_ms`.
    explicit reply_watchdog(clock_function clock, int poll_ms);
    ~reply_watchdog();
    reply_watchdog(reply_watchdog const&) = delete;
    reply_watchdog& operator=(reply_watchdog const&) = delete;

    // The main thread starts or stops blocking on a runner's reply to an event.
    void arm(uint64_t runner_index, uint32_t event_id);
    void disarm();

    // One look; the thread calls it.
    void check();

private:
    static void* run(void* self);

    clock_function const clock;
    int const poll_ms;
    semaphore stop;
    thread_handle thread = 0;

    mutex lock;  // guards the fields below
    bool armed = false;
    bool logged = false;
    bool killed = false;
    uint64_t runner_index = 0;
    uint32_t event_id = 0;
    int64_t since = 0;
};
