#pragma once
// Prefix varints (core/prefix_varint.h) written to and read from the binary
// streams. The reader checks the length the first byte announces against
// what remains, so it serves bytes from disk or from another process.

#include <cstdint>

#include "core/binary_stream.h"

void write_prefix_varint(binary_output_stream& out, uint32_t v);
// The next number; 0 without moving at the end of the input, and 0 with the
// stream failed and at its end when the encoding is cut short.
uint32_t read_prefix_varint(binary_input_stream& in);
