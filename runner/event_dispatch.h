#pragma once
// The runner's side of the transport: every editor event goes through
// handle_protocol_message, which hands it to its handler. The handlers call
// corvane_plugin's functions, or methods of the Python objects the editor
// holds, through the py_call family; their asynchronous halves go to the
// "thread_queue" queue.

#include <cstdint>
#include <string>

#include "plugin/transport/runner_transport_side.h"

class runner_event_side : public runner_transport_side {
public:
    void handle_protocol_message(uint64_t bundle_index, string_buffer const& message) override;
};

// Event 3, 40 or 44: deferred while the main thread blocks (it arrived
// nested inside another event), else run at once.
void run_notification(uint32_t event_id, std::string const& argument);
