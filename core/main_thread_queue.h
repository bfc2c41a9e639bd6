#pragma once
// The main thread's work queue: the only way for other threads to get work
// done on the main thread. The queue exists from static initialisation on and
// is never destroyed, so posting is safe from any thread at any time. Until a
// runner is attached (the platform layer's event-loop runner, or a
// basic_queue_runner on the main thread) posted items only wait.

#include <atomic>

#include "core/function.h"
#include "core/ref_counted.h"
#include "core/work_queue.h"

work_queue& px_main_work_queue();

// Posts to the main queue: immediate for a delay of 0, else due that many
// milliseconds from now. Any thread; returns at once.
void px_run_on_main_thread(void (*callback)(void*), void* argument, int delay_ms);
void px_run_on_main_thread(function<void() &&>&& callable, int delay_ms);

// The handle of a cancellable posted callable, shared by its caller and the
// queued item; the last of the two to let go frees it.
class px_timeout_work_proxy : public ref_counted {
public:
    std::atomic<bool> cancelled{false};
};

// Posts the callable like px_run_on_main_thread; it runs only if the
// returned handle was not cancelled by then. Any thread.
SP<px_timeout_work_proxy> px_set_timeout(function<void() &&>&& callable, int delay_ms);
// The callable will not run; its item stays queued and does nothing. An
// empty handle, or one whose callable already ran, changes nothing. Any
// thread.
void px_cancel_timeout(SP<px_timeout_work_proxy> const& timeout);
