#pragma once
// The main thread's loop: GTK's main loop, which runs the main work queue
// (core/main_thread_queue.h) when its pipe runner wakes it, one update pass
// for all windows after events and queue runs, and two queues of callbacks
// deferred to the end of the current dispatch.
//
// Blocking calls that run a nested loop (blocking dialogs, the blocking
// clipboard read) run queued main-thread work before they return: callers
// check again that their windows and buffers are still there.

#include <cstdint>

#include "core/function.h"

class pipe_work_queue_runner;
struct input_event;
struct px_window_t;

// Makes the pipe, attaches its runner to the main queue and watches its read
// end in the GLib loop. False (nothing installed) when the pipe cannot be
// made. Called by px_init.
bool install_main_queue_wakeup();
// The attached runner, or null before px_init and after the loop ended.
pipe_work_queue_runner* main_queue_runner();

// Main thread only. Run after the current batch of queue items, at the end
// of the update pass, after each event a native window handles and after
// each draw; the late queue after the first.
void px_defer_callback(function<void()> callback);
void px_defer_late_callback(function<void()> callback);
// Runs both queues empty: callbacks added to the queue being drained run in
// the same drain; one a late callback adds to the first queue waits.
void drain_deferred_callbacks();

// Runs what is due and arms one GLib timeout for the next timed item.
void run_main_thread_queue();
// The GLib source id of the armed timeout, 0 when none.
unsigned main_queue_timeout_source();

// Queues the one update pass (GLib idle, priority 300) unless it is queued.
void schedule_idle_update();

// Hands an event to the window's handler, then schedules the update pass.
// True when the handler consumed it.
bool px_deliver_event(px_window_t* window, input_event const& event);

// Frame ticks on the window's drawing area. False, registering nothing, when
// GTK offers no tick callbacks; callers then fall back to a timer.
bool px_window_start_frame_ticks(px_window_t* window);
void px_window_stop_frame_ticks(px_window_t* window);

// GTK's main loop until it quits; then every window still open gets one
// `closed` event and is freed, the main queue's runner is detached and
// deleted (later posts only wait) and the application object released.
void px_run_main_loop();

// The last window went: leaves the loop, and ends the process at once should
// the queue run again before the loop's end (a nested loop that the quit
// only left one level of). Standard output and error are flushed first.
void px_quit_after_last_window();
