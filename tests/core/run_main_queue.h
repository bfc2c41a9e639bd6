#pragma once
// Runs what is waiting on the main thread's queue, and what those items post
// in turn, on the calling (main) thread, the way the event loop would.

#include "core/basic_queue_runner.h"
#include "core/main_thread_queue.h"

inline void run_main_queue() {
    basic_queue_runner runner(&px_main_work_queue());
    // Queued behind everything already waiting; the loop then runs one more
    // batch, which holds whatever the earlier items posted.
    px_run_on_main_thread([&runner] { runner.shutdown(); }, 0);
    runner.run();
}
