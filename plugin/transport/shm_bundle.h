#pragma once
// shm_bundle: one peer's channels and the bookkeeping of the replies this
// side awaits from it. The editor holds one bundle per runner, a runner one
// for the editor; both are named by their index in a process-wide array.
//
// Reply ids pair a reply with the call that waits for it. Calls of the main
// thread take ids from 1 to 0x7FFFFFFF, calls of other threads ids with the
// top bit set, so two calls outstanding at once never share an id. The
// main thread's waits in progress on a bundle form a stack: a reply for any
// of them is kept in its entry, however deep the wait that read it.

#include <cstdint>
#include <memory>
#include <vector>

#include "core/mutex.h"
#include "core/semaphore.h"
#include "core/shm_channel.h"
#include "core/string_buffer.h"
#include "core/substring.h"

// reply_entry::state.
enum : uint8_t {
    reply_waiting = 0,
    reply_received = 1,
    reply_failed = 2,
};

// One call with a result, from the moment it gets its reply id until its
// reply is decoded.
struct reply_entry {
    uint32_t reply_id = 0;
    // Off the main thread only: posted when the reply came or the wait failed.
    std::unique_ptr<semaphore> signal;
    // The reply's result bytes.
    string_buffer reply;
    uint8_t state = reply_waiting;
    uint32_t message_id = 0;
};

class shm_bundle {
public:
    uint64_t index = uint64_t(-1);
    // Editor: send, recv, none, arecv. Runner: recv, send, arecv, none.
    shm_channel* write_channel = nullptr;
    shm_channel* read_channel = nullptr;
    shm_channel* async_write_channel = nullptr;
    shm_channel* async_read_channel = nullptr;
    // The main thread's waits in progress, outermost first. Main thread only.
    std::vector<reply_entry*> main_waits;
    // Entries of other threads awaiting a reply, in registration order.
    std::vector<reply_entry*> waiting;
    mutex lock;  // guards waiting and thread_reply_id
    uint32_t thread_reply_id = 0;
    uint32_t main_reply_id = 0;  // main thread only

    // The process-wide array. config replaces it; the others take an index
    // below size().
    static void config(uint64_t n);
    static uint64_t size();
    static shm_bundle* init(uint64_t i);
    static shm_bundle* fetch(uint64_t i);

    // Gives the entry its reply id and, off the main thread, a fresh
    // semaphore and a place in `waiting`.
    void setup_reply_entry(reply_entry* entry, uint32_t message_id);
    // Withdraws an entry whose call could not be written.
    void deregister_reply_entry(reply_entry* entry);
    // Hands a reply's result bytes to the thread waiting for that id; a reply
    // nobody waits for is dropped.
    void recv_reply(uint32_t reply_id, substring result_bytes);
    // The main thread's wait with that reply id, or null.
    reply_entry* find_main_wait(uint32_t reply_id) const;
    // Fails every waiting entry of other threads.
    void clear_replies();
    // Poisons the channels that are set, then clear_replies; every later
    // read or write on them fails at once.
    void poison_shm_channels();
};

// The reply id after `last` for a call of the main thread or of another.
uint32_t next_main_reply_id(uint32_t last);
uint32_t next_thread_reply_id(uint32_t last);
bool is_thread_reply_id(uint32_t reply_id);
