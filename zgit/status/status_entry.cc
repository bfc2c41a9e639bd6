/*
 * Mixes a file's stat data into one fingerprint and averages the last eight listing times, kept in
 * a ring with a running total.
 */
#include "zgit/status/status_entry.h"

namespace zgit {

namespace {

uint64_t mix(uint64_t x) {
    x ^= x >> 33;
    x *= 0xC2B2AE3D27D4EB4Full;
    x ^= x >> 29;
    x *= 0x165667B19E3779F9ull;
    return x;
}

}  // namespace

uint64_t stat_fingerprint(int64_t size, int64_t mtime, uint64_t inode) {
    uint64_t const f = mix(static_cast<uint64_t>(size)) ^ mix(static_cast<uint64_t>(mtime)) ^ mix(inode);
    return f ^ (f >> 32);
}

// Once full, the slot at next holds the oldest sample, so it leaves the total before being
// overwritten.
void listing_time_history::add(int64_t milliseconds) {
    if (full) total -= samples[next];
    samples[next] = milliseconds;
    total += milliseconds;
    next = (next + 1) % 8;
    if (next == 0) full = true;
}

int64_t listing_time_history::average() const {
    if (full) return total / 8;
    return next == 0 ? 0 : total / next;
}

}  // namespace zgit
