#pragma once
// The runner's side of the transport: every editor event goes through
// handle_protocol_message. So far event 1 ends the message loop and every
// other event is answered with its result's default.

#include "plugin/transport/runner_transport_side.h"

class runner_event_side : public runner_transport_side {
public:
    void handle_protocol_message(uint64_t bundle_index, string_buffer const& message) override;
};
