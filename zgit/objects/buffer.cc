/*
 * Memory comes from realloc, so growing keeps the bytes already written, and a failed reserve
 * leaves the old block and capacity as they were.
 */
#include "zgit/objects/buffer.h"

#include <cstdlib>

namespace zgit {

SP<buffer> buffer::make(uint64_t capacity) {
    SP<buffer> b(new buffer);
    if (!b->reserve(capacity)) return nullptr;
    return b;
}

buffer::~buffer() { std::free(bytes); }

bool buffer::reserve(uint64_t n) {
    if (n <= room && bytes) return true;
    // One byte at least, so that an empty buffer still has a data pointer.
    uint64_t const want = n ? n : 1;
    if (want > SIZE_MAX) return false;
    char* grown = static_cast<char*>(std::realloc(bytes, want));
    if (!grown) return false;
    bytes = grown;
    room = want;
    return true;
}

bool grow_buffer(buffer* b, uint64_t needed, uint64_t cap) {
    if (needed <= b->capacity()) return true;
    // From a capacity of 32 with 100 needed this goes to 64, then 128; a cap of 110 trims that to
    // 110.
    uint64_t next = b->capacity() < 32 ? 32 : b->capacity();
    while (next < needed) next = next > UINT64_MAX / 2 ? needed : next * 2;
    if (next > cap) next = cap;
    if (next < needed) next = needed;
    return b->reserve(next);
}

}  // namespace zgit
