#pragma once
// Object ids: 32 bytes, a SHA-1 id in the first 20 with the rest zero, a
// SHA-256 id in all 32. All zero means none.

#include <cstdint>
#include <cstring>
#include <iosfwd>
#include <string>

#include "core/substring.h"

namespace zgit {

enum class object_format : int { sha1 = 0, sha256 = 1 };

// Bytes of an id in this format: 20 or 32.
inline unsigned oid_length(object_format format) { return format == object_format::sha256 ? 32 : 20; }

struct oid {
    unsigned char bytes[32] = {};

    bool is_zero() const;
};

inline bool operator==(oid const& a, oid const& b) { return std::memcmp(a.bytes, b.bytes, 32) == 0; }
inline bool operator!=(oid const& a, oid const& b) { return !(a == b); }
inline bool operator<(oid const& a, oid const& b) { return std::memcmp(a.bytes, b.bytes, 32) < 0; }

// The first eight bytes, which are already uniformly spread.
uint64_t hash_value(oid const& id);

// An id from its raw bytes in the format's length.
oid oid_from_bytes(void const* bytes, object_format format);

// Lower-case hex: 64 digits when any of bytes 20 to 31 is set, else 40.
std::string oid_to_hex(oid const& id);
// Exactly the format's number of digits, 40 or 64.
std::string oid_to_hex(oid const& id, object_format format);
// The first four bytes as 8 digits.
std::string oid_short_hex(oid const& id);
// Exactly 40 or 64 hex digits of either case; anything else is the zero id.
oid parse_oid(substring text);

std::ostream& operator<<(std::ostream& out, oid const& id);

}  // namespace zgit
