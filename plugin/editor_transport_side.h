#pragma once
// The editor's half of the transport: calls with a result go only to a
// runner that is running and online (or with force_send), every call and
// reply goes on the runner's "send" channel, and a watchdog, when given,
// watches each blocking read of a main-thread wait.

#include <cstdint>

#include "plugin/transport/transport_side.h"

class reply_watchdog;

// The editor's dispatcher of one runner request.
using runner_request_handler = void (*)(uint64_t runner_index, string_buffer const& message);

class editor_transport_side : public transport_side {
public:
    editor_transport_side(runner_request_handler handler, reply_watchdog* watchdog)
        : handler(handler), watchdog(watchdog) {}

    void handle_protocol_message(uint64_t runner_index, string_buffer const& message) override;
    bool connection_enabled(uint64_t runner_index) override;
    shm_channel* call_channel(shm_bundle* bundle) override;
    void wait_read_starts(shm_bundle const& bundle, reply_entry const& entry) override;
    void wait_read_ends() override;

private:
    runner_request_handler const handler;
    reply_watchdog* const watchdog;
};
