#pragma once
// What the transport asks of the program around it, the editor or a runner:
// one object per process, installed before the first message.

#include <cstdint>

class shm_bundle;
struct shm_channel;
class string_buffer;
struct reply_entry;

class transport_side {
public:
    virtual ~transport_side() = default;

    // Serves one incoming call; a main-thread wait calls it for every call
    // that arrives while it waits.
    virtual void handle_protocol_message(uint64_t bundle_index, string_buffer const& message) = 0;
    // Whether a call with a result may go to the peer of that bundle.
    virtual bool connection_enabled(uint64_t bundle_index) = 0;
    // Where the calling thread writes a call.
    virtual shm_channel* call_channel(shm_bundle* bundle) = 0;
    // Around each blocking read of a main-thread wait, which waits for the
    // reply to `entry`'s call.
    virtual void wait_read_starts(shm_bundle const&, reply_entry const&) {}
    virtual void wait_read_ends() {}
};

void set_transport_side(transport_side* side);
transport_side* current_transport_side();

// The main thread's reply waits in progress; nested waits count each.
// Main thread only.
extern int32_t g_main_thread_wait_count;
