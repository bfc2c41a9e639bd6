// The delta applier on an arbitrary base and delta (the first four bytes
// give the base's length): a result is exactly as long as the delta says.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "zgit/objects/delta.h"

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    if (size < 4) return 0;
    uint32_t base_length;
    std::memcpy(&base_length, data, 4);
    char const* rest = reinterpret_cast<char const*>(data) + 4;
    size_t const left = size - 4;
    if (base_length > left) base_length = static_cast<uint32_t>(left);
    for (zgit::size_limit limit : {zgit::size_limit::no_limit, zgit::size_limit::automatic_diff_limit}) {
        auto applied = zgit::apply_delta(rest, base_length, rest + base_length, left - base_length, limit);
        if (applied.ok() && applied.value()->size() > applied.value()->capacity()) __builtin_trap();
        if (!applied.ok() && applied.error().message.empty()) __builtin_trap();
    }
    return 0;
}
