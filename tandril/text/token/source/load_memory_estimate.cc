#include "tandril/text/token/source/load_memory_estimate.h"

#include <cstdio>

namespace {

// Measured on loads of 32 MB files of unique tokens (the dearest text, since
// the storage shares repeated ones), with a sixth or more to spare: the
// interned runs and their blocks per character, the line records per line.
constexpr double text_bytes_per_character = 5.6;
constexpr double text_bytes_per_line = 48;
// Hexadecimal digits repeat, so their runs are shared.
constexpr double hexadecimal_bytes_per_character = 2.6;
constexpr double hexadecimal_bytes_per_line = 4;
// The decoder's pieces, the batches waiting for the pool, the first blocks.
constexpr double fixed_bytes = 4 << 20;

struct rates {
    double characters_per_byte;
    double lines_per_byte;
};

rates rates_of(load_sample const& seen, bool hexadecimal) {
    if (hexadecimal) return {2.5, 1.0 / 16};
    if (seen.bytes == 0) return {0.25, 0};
    return {double(seen.characters) / double(seen.bytes), double(seen.lines) / double(seen.bytes)};
}

double cost_per_byte(rates r, bool hexadecimal, bool whole_input_held) {
    double const per_character = hexadecimal ? hexadecimal_bytes_per_character : text_bytes_per_character;
    double const per_line = hexadecimal ? hexadecimal_bytes_per_line : text_bytes_per_line;
    return r.characters_per_byte * per_character + r.lines_per_byte * per_line + (whole_input_held ? 1 : 0);
}

}  // namespace

uint64_t load_memory_estimate(uint64_t input_bytes, load_sample const& seen, bool hexadecimal,
                              bool whole_input_held) {
    double const estimate =
        double(input_bytes) * cost_per_byte(rates_of(seen, hexadecimal), hexadecimal, whole_input_held) + fixed_bytes;
    return estimate >= 18e18 ? UINT64_MAX : uint64_t(estimate);
}

uint64_t load_input_limit(uint64_t allowance, bool hexadecimal, bool whole_input_held) {
    if (double(allowance) <= fixed_bytes) return 0;
    double const cost = cost_per_byte(rates_of(load_sample(), hexadecimal), hexadecimal, whole_input_held);
    double const limit = (double(allowance) - fixed_bytes) / cost;
    return limit >= 18e18 ? UINT64_MAX : uint64_t(limit);
}

std::string too_large_to_open(std::string const& path, uint64_t estimate) {
    char amount[32];
    std::snprintf(amount, sizeof amount, "%.1f", double(estimate) / 1e9);
    return path + " is too large to open: it needs about " + amount + " GB of memory";
}
