#pragma once
// What loading a file is expected to cost in memory, so that a load too
// large for the machine is refused before it starts rather than ending the
// editor, with every unsaved buffer, half-way.

#include <cstdint>
#include <string>

// Bytes a load of `input_bytes` is estimated to need: the storage takes
// about 1.6 bytes per character of text, and the hexadecimal dump writes
// two and a half characters per byte; a synchronous load also holds the
// whole input while it decodes.
uint64_t load_memory_estimate(uint64_t input_bytes, bool hexadecimal, bool whole_input_held);

// The most input bytes whose estimate stays within `allowance`.
uint64_t load_input_limit(uint64_t allowance, bool hexadecimal, bool whole_input_held);

// "<path> is too large to open: it needs about N GB of memory".
std::string too_large_to_open(std::string const& path, uint64_t estimate);
