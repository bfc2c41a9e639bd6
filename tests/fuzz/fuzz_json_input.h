#pragma once
// The input of the fuzz targets that read JSON files: the core started once,
// then the bytes parsed as a file would be.

#include <cstddef>
#include <cstdint>

#include "core/init_core.h"
#include "core/json_reader.h"
#include "core/value.h"

// False when the bytes are not JSON (with comments and trailing commas).
inline bool parse_fuzz_input(uint8_t const* data, size_t size, value* out) {
    static bool const ready = (init_core(), true);
    (void)ready;
    char const* const begin = reinterpret_cast<char const*>(data);
    return parse_value(substring(begin, begin + size), out, nullptr, nullptr, nullptr);
}
