#include "core/lock_free_ring_buffer.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr uint64_t C = lock_free_ring_buffer::capacity;

}  // namespace

unsigned long lock_free_ring_buffer::write_bytes(uint64_t* own_write_index, void const* src, unsigned long len) {
    uint64_t const w = *own_write_index;
    uint64_t const r = read_index.load(std::memory_order_acquire);
    if (w >= C || r >= C) return ring_corrupt;
    uint64_t const free = (r - w + C - 1) % C;
    uint64_t const n = std::min<uint64_t>(len, free);
    if (n == 0) return 0;
    uint64_t const first = std::min(C - w, n);
    auto const* from = static_cast<unsigned char const*>(src);
    std::memcpy(data + w, from, first);
    if (n > first) std::memcpy(data, from + first, n - first);
    *own_write_index = (w + n) % C;
    write_index.store(*own_write_index, std::memory_order_release);
    return n;
}

unsigned long lock_free_ring_buffer::read_bytes(uint64_t* own_read_index, void* dst, unsigned long len) {
    uint64_t const r = *own_read_index;
    uint64_t const w = write_index.load(std::memory_order_acquire);
    if (r >= C || w >= C) return ring_corrupt;
    uint64_t const available = (w - r + C) % C;
    uint64_t const n = std::min<uint64_t>(len, available);
    if (n == 0) return 0;
    uint64_t const first = std::min(C - r, n);
    auto* to = static_cast<unsigned char*>(dst);
    std::memcpy(to, data + r, first);
    if (n > first) std::memcpy(to + first, data, n - first);
    *own_read_index = (r + n) % C;
    read_index.store(*own_read_index, std::memory_order_release);
    return n;
}
