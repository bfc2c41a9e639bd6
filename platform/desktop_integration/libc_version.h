#pragma once
// The C library's version, for the update check.

#include <cstdint>

struct libc_version {
    uint32_t major = 0;
    uint32_t minor = 0;
};

// "2.39" -> (2, 39); the minor is 0 without a ".".
libc_version parse_libc_version(char const* text);

// The major in the low 32 bits, the minor in the high ones.
uint64_t px_libc_version();
