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
// passes in its own index, kept in private memory, and only publishes it;
// the peer's index is checked before it is used. A peer index outside the
// ring makes a transfer return ring_corrupt without copying anything.

#include <atomic>
#include <cstddef>
#include <cstdint>

inline constexpr unsigned long ring_corrupt = ~0UL;

struct lock_free_ring_buffer {
    static constexpr unsigned long capacity = 524032;

    std::atomic<uint64_t> write_index;
    char reserved_after_write_index[120];
    std::atomic<uint64_t> read_index;
    char reserved_after_read_index[120];
    unsigned char data[capacity];

    // Producer: copies up to `len` bytes in at *own_write_index, advances it
    // and publishes it. Returns the count (0 when full) or ring_corrupt.
    unsigned long write_bytes(uint64_t* own_write_index, void const* src, unsigned long len);
    // Consumer: copies up to `len` bytes out from *own_read_index, advances it
    // and publishes it. Returns the count (0 when empty) or ring_corrupt.
    unsigned long read_bytes(uint64_t* own_read_index, void* dst, unsigned long len);
};

static_assert(std::atomic<uint64_t>::is_always_lock_free, "the indices are shared between processes");
static_assert(sizeof(lock_free_ring_buffer) == 524288);
static_assert(offsetof(lock_free_ring_buffer, read_index) == 128);
static_assert(offsetof(lock_free_ring_buffer, data) == 256);
