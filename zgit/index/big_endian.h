/*
 * Builds integers byte by byte, most significant first, so neither alignment nor the machine's
 * byte order matters; the caller makes sure the bytes are there.
 */
#pragma once
// Big-endian integers of the index format.

#include <cstdint>

namespace zgit {

inline uint32_t read_be32(unsigned char const* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}
inline uint16_t read_be16(unsigned char const* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }
inline uint64_t read_be64(unsigned char const* p) { return uint64_t(read_be32(p)) << 32 | read_be32(p + 4); }

}  // namespace zgit
