#pragma once
// shm_channel: a one-way message channel between two processes, a byte ring
// in the shared-memory segment "/" + name with two named semaphores that
// park a side with nothing to do: "/" + name + ":r" (data may be there,
// waited on by the consumer) and "/" + name + ":w" (room may be there, waited
// on by the producer). One process creates the channel and the other opens
// it. A message is a u32 length in native byte order and that many bytes; a
// message larger than the ring passes through it in pieces while the peer
// reads.
//
// Poisoning is local: it marks this process's channel object, wakes its
// parked reader and writer, and makes every later transfer on it fail. It is
// also the answer to a peer that breaks the layout (an index outside the
// ring, a length over the cap): the channel stops, nothing is copied out of
// bounds.

#include <semaphore.h>

#include <atomic>
#include <cstdint>
#include <string>

#include "core/lock_free_ring_buffer.h"
#include "core/mutex.h"
#include "core/shared_memory.h"

class string_buffer;

inline constexpr unsigned long shm_channel_segment_size = 524288;
// The semaphore names ("/" + name + ":r") must fit the system's limit of 251
// bytes after the slash.
inline constexpr unsigned long shm_channel_max_name_length = 249;
// Longer messages are refused by the writer and, when a peer announces one,
// poison the reader: a damaged length must not make us allocate gigabytes.
inline constexpr unsigned long shm_channel_default_max_message_length = 1UL << 30;

struct shm_channel {
    sem_t* read_signal = nullptr;
    sem_t* write_signal = nullptr;
    mutex write_lock;  // serialises the writers of this process
    lock_free_ring_buffer* ring = nullptr;
    shm_handle memory;
    std::atomic<bool> poisoned{false};
    // This side's ring positions, kept here rather than read back from the
    // segment, which the peer can write. Writers use `producer` under
    // write_lock; the single reading thread uses `consumer`.
    ring_cursor producer;
    ring_cursor consumer;
    // At most 4,294,967,295, what the length field holds. Set it before the
    // channel is used.
    unsigned long max_message_length = shm_channel_default_max_message_length;

    // False when the message is longer than max_message_length (nothing is
    // written) or the channel object is poisoned.
    bool write_message(char const* data, unsigned long len);
    // Reads one whole message into *out. Spins `spin_count` empty tries
    // before it parks; `timeout_ms` (0 or less: no limit) bounds the wait for
    // the length only. Every failure (time-out, wait error, poison, damaged
    // ring or length) poisons the channel object and returns false.
    bool read_message(string_buffer* out, int spin_count, long timeout_ms);
    void poison_channel();

    void wait_write_signal();
    // Waits for a post of read_signal until `deadline` on the monotonic clock
    // (null: no limit). True when a unit was taken or a signal interrupted
    // the wait; false on time-out or error.
    bool wait_read_signal(timespec const* deadline);
    void signal_reader();
    void signal_writer();

private:
    bool write_bytes(void const* data, unsigned long len, bool message_continues);
    bool read_bytes(void* buffer, unsigned long len, int spin_count, timespec const* deadline);
};

// Creates the segment and both semaphores, first removing any of the same
// names that a dead process left behind. Null on failure, with the reason in
// *error ("Failed to create semaphore" for the semaphores).
shm_channel* create_shm_channel(char const* name, std::string* error);
// Opens a channel another process created and unlinks both semaphore names
// at once; the caller unlinks the segment name with unlink_shared_memory.
shm_channel* open_shm_channel(char const* name, std::string* error);

bool shm_write(shm_channel* channel, void const* data, unsigned long len);
bool shm_read(shm_channel* channel, string_buffer* out, int spin_count, long timeout_ms);
void poison_shm_channel(shm_channel* channel);

// Unmaps, closes the semaphores and frees the object; null is ignored.
void close_shm_channel(shm_channel* channel);
// The creator's end: unlinks the segment and semaphore names, then closes.
void destroy_shm_channel(shm_channel* channel, char const* name);
