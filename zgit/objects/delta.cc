/*
 * Rebuilds an object by replaying a delta's instructions against its base. apply_delta reads the
 * two leading sizes, holds the result size against the limit, and then appends to a growing
 * buffer. Each instruction is checked against its source and against the output still owed before
 * it copies a byte. The buffer gets its size only at the end, once the output has exactly the
 * announced length.
 */
#include "zgit/objects/delta.h"

#include <cstring>

namespace zgit {

namespace {

#define LOCATION (source_code_location{"find_object_in_pack", __FILE__, __LINE__})

// At most 9 bytes of 7 bits; false for a longer field or one past the end.
bool read_size(unsigned char const** p, unsigned char const* end, uint64_t* out) {
    uint64_t value = 0;
    for (unsigned i = 0; i < 9; ++i) {
        if (*p == end) return false;
        unsigned char const b = *(*p)++;
        // The low seven bits come first: 0x90 0x01 gives 16 + (1 << 7) = 144.
        value |= uint64_t{b & 0x7fu} << (7 * i);
        if (!(b & 0x80)) {
            *out = value;
            return true;
        }
    }
    // Nine bytes carry 63 bits, so the value cannot overflow; a ninth byte that still has its high
    // bit set ends here.
    return false;
}

}  // namespace

result<SP<buffer>> apply_delta(char const* base, uint64_t base_size, char const* delta_bytes, uint64_t delta_size,
                               size_limit limit) {
    using delta_result = result<SP<buffer>>;
    auto const* p = reinterpret_cast<unsigned char const*>(delta_bytes);
    auto const* const end = p + delta_size;
    uint64_t claimed_base_size = 0;
    uint64_t result_size = 0;
    if (!read_size(&p, end, &claimed_base_size) || !read_size(&p, end, &result_size))
        return delta_result(LOCATION, "Invalid delta data");
    char const* message = nullptr;
    if (!check_size_limit(result_size, limit, &message)) return delta_result(LOCATION, message);
    // A real delta's result is near its base's size; more is grown into.
    uint64_t const first = base_size + delta_size < result_size ? base_size + delta_size : result_size;
    // With a base of 1000 bytes, a 50-byte delta that announces 5000 starts at 1050.
    SP<buffer> out = buffer::make(first);
    if (!out) return delta_result(LOCATION, "Buffer allocation failure");
    if (p == end && result_size != 0) return delta_result(LOCATION, "Invalid delta data");
    uint64_t filled = 0;
    while (p < end) {
        unsigned char const command = *p++;
        // A set high bit means a copy from the base. Bits 0 to 3 tell which offset bytes follow
        // and bits 4 to 6 which size bytes; one left out counts as zero. So 0x91 0x05 0x10 copies
        // 16 bytes from offset 5.
        if (command & 0x80) {
            uint64_t offset = 0;
            uint64_t size = 0;
            for (unsigned i = 0; i < 4; ++i) {
                if (!(command & (1u << i))) continue;
                if (p == end) return delta_result(LOCATION, "Invalid delta data");
                offset |= uint64_t{*p++} << (8 * i);
            }
            for (unsigned i = 0; i < 3; ++i) {
                if (!(command & (0x10u << i))) continue;
                if (p == end) return delta_result(LOCATION, "Invalid delta data");
                size |= uint64_t{*p++} << (8 * i);
            }
            if (size == 0) size = 0x10000;
            // The offset stays below 2^32 and the size below 2^24, so their sum cannot wrap;
            // filled never passes result_size, so neither can the subtraction.
            if (offset + size > base_size || size > result_size - filled)
                return delta_result(LOCATION, "Invalid delta data");
            if (!grow_buffer(out.get(), filled + size, result_size))
                return delta_result(LOCATION, "Buffer allocation failure");
            // Growing may move the block, so writable() has to be asked again after it.
            std::memcpy(out->writable() + filled, base + offset, size);
            filled += size;
        } else {
            // With the high bit clear the command is itself the count, at most 127, of delta bytes
            // to insert.
            uint64_t const size = command;
            if (size > static_cast<uint64_t>(end - p) || size > result_size - filled)
                return delta_result(LOCATION, "Invalid delta data");
            if (!grow_buffer(out.get(), filled + size, result_size))
                return delta_result(LOCATION, "Buffer allocation failure");
            if (size) std::memcpy(out->writable() + filled, p, size);
            p += size;
            filled += size;
        }
    }
    if (filled != result_size) return delta_result(LOCATION, "Invalid delta data");
    out->set_size(filled);
    return out;
}

}  // namespace zgit
