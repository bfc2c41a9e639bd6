#pragma once
// Events 3, 40 and 44 that arrived nested inside another event: they wait
// until the message loop is back from the outermost message. Main thread
// only.

#include <cstdint>
#include <string>

// Keeps the event for later; the module name for 40, empty otherwise.
void defer_notification(uint32_t event_id, std::string argument);
// Runs the events deferred so far in arrival order; those deferred again
// while they run wait for the next message.
void run_pending_notifications();
