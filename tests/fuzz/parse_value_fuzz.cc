// Reads arbitrary bytes as JSON with comments: no crash, no sanitizer report,
// a failure always reported with a message and a position, and a successful
// read a value equal to itself and to its copies.

#include <cstddef>
#include <cstdint>
#include <utility>

#include "core/json_reader.h"
#include "core/value.h"

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    char const* begin = reinterpret_cast<char const*>(data);
    value v;
    int line = -1, column = -1;
    char const* message = nullptr;
    if (!parse_value(substring(begin, begin + size), &v, &line, &column, &message)) {
        if (!message || line < 0 || column < 0 || !v.is_null()) __builtin_trap();
        return 0;
    }
    // The reader never makes a NaN, so equality is reflexive here.
    value copy = v;
    if (!(v == v) || v != copy || v < copy || copy < v) __builtin_trap();
    value moved = std::move(copy);
    if (moved != v) __builtin_trap();
    return 0;
}
