/*
 * Keeps the newest errors in a ring under a mutex, so threads can add and list them at the same
 * time.
 */
#include "zgit/config/error_log.h"

namespace zgit {

// At least 1, because add divides by the capacity and needs a slot to overwrite.
error_log::error_log(size_t capacity) : capacity(capacity ? capacity : 1) {}

void error_log::add(basic_error error) {
    lock_guard held(&guard);
    if (ring.size() < capacity) {
        ring.push_back(std::move(error));
        return;
    }
    ring[next] = std::move(error);
    next = (next + 1) % capacity;
}

std::vector<basic_error> error_log::entries() const {
    lock_guard held(&guard);
    std::vector<basic_error> out;
    out.reserve(ring.size());
    // With capacity 3, adding a, b, c, d leaves d, b, c and next at 1, so this yields b, c, d.
    // Before the ring is full, next is 0.
    for (size_t i = 0; i < ring.size(); ++i) out.push_back(ring[(next + i) % ring.size()]);
    return out;
}

void log_error(error_log* log, basic_error error) {
    if (log) log->add(std::move(error));
}

}  // namespace zgit
