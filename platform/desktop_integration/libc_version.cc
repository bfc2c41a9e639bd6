/*
 * Parses the running C library's version text and packs both numbers into one integer.
 */
#include "platform/desktop_integration/libc_version.h"

#include <gnu/libc-version.h>

#include <cstdlib>
#include <cstring>

libc_version parse_libc_version(char const* text) {
    libc_version version;
    version.major = uint32_t(strtoul(text, nullptr, 10));
    if (char const* dot = strchr(text, '.')) version.minor = uint32_t(strtoul(dot + 1, nullptr, 10));
    return version;
}

uint64_t px_libc_version() {
    libc_version const version = parse_libc_version(gnu_get_libc_version());
    // Widened before the shift, which a 32-bit value could not take: 2.39 gives 39 * 2^32 + 2 =
    // 167503724546.
    return uint64_t(version.major) | uint64_t(version.minor) << 32;
}
