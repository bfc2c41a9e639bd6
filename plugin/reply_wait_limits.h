#pragma once
// How long the editor lets a runner keep its main thread waiting, and how
// often it retries what it holds back meanwhile, in milliseconds.

// A wait this long is logged once, naming the runner and the event.
inline constexpr int64_t reply_wait_log_ms = 5000;
// A wait this long kills the runner; its exit ends the wait.
inline constexpr int64_t reply_wait_kill_ms = 60000;
// How often the watchdog looks.
inline constexpr int reply_watchdog_poll_ms = 250;
// A request from "arecv" that arrives during a wait is tried again this
// much later.
inline constexpr int deferred_request_retry_ms = 500;
