#pragma once
// What loading a file is expected to cost in memory, so that a load too
// large for the machine is refused before it starts rather than ending the
// editor, with every unsaved buffer, half-way.

#include <cstdint>
#include <string>

// What a load has decoded so far.
struct load_sample {
    uint64_t bytes = 0;       // input bytes read
    uint64_t characters = 0;  // the characters they gave, line breaks included
    uint64_t lines = 0;       // the line breaks among them
};

// Bytes a load of `input_bytes` is estimated to need. The storage's cost
// follows the characters and lines of the text, not its bytes: the sample's
// characters and lines per byte are taken for the whole input, and without
// a sample a byte gives at least a quarter of a character. A hexadecimal
// dump writes two and a half characters and a sixteenth of a line per byte;
// a synchronous load also holds the whole input while it decodes.
uint64_t load_memory_estimate(uint64_t input_bytes, load_sample const& seen, bool hexadecimal,
                              bool whole_input_held);

// The most input bytes whose estimate without a sample stays within
// `allowance`.
uint64_t load_input_limit(uint64_t allowance, bool hexadecimal, bool whole_input_held);

// "<path> is too large to open: it needs about N GB of memory".
std::string too_large_to_open(std::string const& path, uint64_t estimate);
