/*
 * Moves bytes through the shared ring, one function per side. Each works from its private
 * ring_cursor, reloads the peer's index only when the request does not fit what it last saw,
 * copies in at most two pieces around the end of data, then publishes its advanced index. A
 * transfer may be shorter than asked, or zero, so callers must look at the byte count.
 */
#include "core/lock_free_ring_buffer.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr uint64_t C = lock_free_ring_buffer::capacity;

// One slot stays free, so that a full ring is not taken for an empty one: own 10 and peer 10 give
// C - 1, own 9 and peer 10 give 0.
uint64_t free_space(ring_cursor const& producer) { return (producer.peer - producer.own + C - 1) % C; }
uint64_t available(ring_cursor const& consumer) { return (consumer.peer - consumer.own + C) % C; }

}  // namespace

ring_transfer lock_free_ring_buffer::write_bytes(ring_cursor* producer, void const* src, unsigned long len) {
    ring_transfer t;
    if (free_space(*producer) < len) {
        producer->peer = read_index.load(std::memory_order_acquire);
        if (producer->peer >= C) {
            t.corrupt = true;
            return t;
        }
    }
    uint64_t const w = producer->own;
    uint64_t const room = free_space(*producer);
    t.used_before = C - 1 - room;
    t.bytes = std::min<uint64_t>(len, room);
    if (t.bytes == 0) return t;
    // With w at 524,030, a 5-byte write puts 2 bytes at the end of data and 3 at its start, and
    // own becomes 3.
    uint64_t const first = std::min(C - w, uint64_t(t.bytes));
    auto const* from = static_cast<unsigned char const*>(src);
    std::memcpy(data + w, from, first);
    if (t.bytes > first) std::memcpy(data, from + first, t.bytes - first);
    producer->own = (w + t.bytes) % C;
    write_index.store(producer->own, std::memory_order_release);
    return t;
}

ring_transfer lock_free_ring_buffer::read_bytes(ring_cursor* consumer, void* dst, unsigned long len) {
    ring_transfer t;
    if (available(*consumer) < len) {
        consumer->peer = write_index.load(std::memory_order_acquire);
        if (consumer->peer >= C) {
            t.corrupt = true;
            return t;
        }
    }
    uint64_t const r = consumer->own;
    t.used_before = available(*consumer);
    t.bytes = std::min<uint64_t>(len, t.used_before);
    if (t.bytes == 0) return t;
    uint64_t const first = std::min(C - r, uint64_t(t.bytes));
    auto* to = static_cast<unsigned char*>(dst);
    std::memcpy(to, data + r, first);
    if (t.bytes > first) std::memcpy(to + first, data, t.bytes - first);
    consumer->own = (r + t.bytes) % C;
    read_index.store(consumer->own, std::memory_order_release);
    return t;
}
