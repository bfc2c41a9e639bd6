#include "tandril/text/token/source/load_memory_estimate.h"

#include <cstdio>

namespace {

// Tenths of a byte per input byte.
uint64_t cost_in_tenths(bool hexadecimal, bool whole_input_held) {
    return (hexadecimal ? 50 : 16) + (whole_input_held ? 10 : 0);
}

}  // namespace

uint64_t load_memory_estimate(uint64_t input_bytes, bool hexadecimal, bool whole_input_held) {
    uint64_t const cost = cost_in_tenths(hexadecimal, whole_input_held);
    if (input_bytes > UINT64_MAX / cost) return UINT64_MAX;
    return input_bytes * cost / 10;
}

uint64_t load_input_limit(uint64_t allowance, bool hexadecimal, bool whole_input_held) {
    uint64_t const cost = cost_in_tenths(hexadecimal, whole_input_held);
    return allowance > UINT64_MAX / 10 ? allowance / cost * 10 : allowance * 10 / cost;
}

std::string too_large_to_open(std::string const& path, uint64_t estimate) {
    char amount[32];
    std::snprintf(amount, sizeof amount, "%.1f", double(estimate) / 1e9);
    return path + " is too large to open: it needs about " + amount + " GB of memory";
}
