#pragma once
// lock_free_ring_buffer: a single-producer, single-consumer byte ring laid
// out for a shared-memory segment that two processes map:
//
//   offset 0    u64 write index, written only by the producer
//   offset 8    120 reserved bytes, zero
//   offset 128  u64 read index, written only by the consumer
//   offset 136  120 reserved bytes, zero
//   offset 256  524,032 bytes of ring data
//
// The ring holds at most capacity - 1 bytes; equal indices mean empty. Each
// side copies the data before it publishes its own index (release) and loads
// the other side's index (acquire) before it copies.
//
// The segment is shared with a process we do not control, so each side
// keeps its own position in private memory and only publishes it, and
// checks the peer's position whenever it loads it. It loads the peer's
// position only when the last one it saw does not allow the whole transfer,
// so a stream of small transfers rarely touches the peer's cache line. A
// peer position outside the ring stops a transfer before anything is copied.

#include <atomic>
#include <cstddef>
#include <cstdint>

// One side's positions: its own, which only it advances, and the other
// side's as last loaded.
struct ring_cursor {
    uint64_t own = 0;
    uint64_t peer = 0;
};

struct ring_transfer {
    unsigned long bytes = 0;        // copied
    unsigned long used_before = 0;  // in the ring before the copy, as last seen
    bool corrupt = false;           // the peer's position was outside the ring
};

struct lock_free_ring_buffer {
    static constexpr unsigned long capacity = 524032;

    std::atomic<uint64_t> write_index;
    char reserved_after_write_index[120];
    std::atomic<uint64_t> read_index;
    char reserved_after_read_index[120];
    unsigned char data[capacity];

    // Producer: copies up to `len` bytes in at producer->own, then publishes
    // the new write index.
    ring_transfer write_bytes(ring_cursor* producer, void const* src, unsigned long len);
    // Consumer: copies up to `len` bytes out from consumer->own, then
    // publishes the new read index.
    ring_transfer read_bytes(ring_cursor* consumer, void* dst, unsigned long len);
};

static_assert(std::atomic<uint64_t>::is_always_lock_free, "the indices are shared between processes");
static_assert(sizeof(lock_free_ring_buffer) == 524288);
static_assert(offsetof(lock_free_ring_buffer, read_index) == 128);
static_assert(offsetof(lock_free_ring_buffer, data) == 256);
