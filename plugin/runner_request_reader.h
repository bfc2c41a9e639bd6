#pragma once
// The editor's reader of a runner's "arecv" channel: a thread, named
// "shm_reader" + the runner's suffix, that hands each request to the main
// thread. There a request waits while any reply wait is in progress, since
// serving it inside a wait would run it in the middle of an event.

#include <cstdint>

#include "core/thread.h"

class string_buffer;

// Reads until the channel fails, then poisons the runner's bundle and ends.
// 0 when no thread could be made.
thread_handle start_runner_request_reader(uint64_t runner_index);

// Main thread: serves the request when no reply wait is in progress,
// otherwise tries again deferred_request_retry_ms later. Takes the message.
void dispatch_or_defer_runner_request(uint64_t runner_index, string_buffer* message);
