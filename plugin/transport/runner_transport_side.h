#pragma once
// The runner's half of the transport: the choice of channel for its
// requests. Its connection to the editor is always enabled.

#include <cstdint>

#include "plugin/transport/transport_side.h"

// Set while the runner's main thread serves an event the editor waits for,
// or any event nested in another. Main thread only.
extern bool g_is_main_thread_blocking;

// Whether the editor waits while the runner serves that event: every event
// from 4 to 71 except the void ones, 40, 43, 44 and 47.
bool is_app_blocking_while_sending(uint32_t event_id);

// The channel of a request from the calling thread: "recv" on the main
// thread while the editor waits for it, "arecv" otherwise.
shm_channel* send_channel(shm_bundle* bundle);

class runner_transport_side : public transport_side {
public:
    bool connection_enabled(uint64_t) override { return true; }
    shm_channel* call_channel(shm_bundle* bundle) override { return send_channel(bundle); }
};
