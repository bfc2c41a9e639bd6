#pragma once
// Unsigned 32-bit numbers in 1 to 5 bytes whose first byte alone gives the
// length, so a reader knows the size before it reads the rest. The backward
// form holds the same bytes in reverse, ending in the length byte, so a number
// can be put in front of data written first and records can be walked from
// their end.
//
// Lengths by range: below 0x80 one byte, below 0x4000 two, below 0x200000
// three, below 0x10000000 four, otherwise five (0xF0 and the value).
// The payload is big-endian: the more significant bytes come first forwards
// and nearer the length byte backwards.
//
// Readers do not check that the bytes exist: read only from buffers that hold
// a complete encoding.

#include <cstdint>

// Writes v at out; returns the byte count.
int write_prefix_varint(uint32_t v, unsigned char* out);
// Decodes the number at in; returns the byte count.
int read_prefix_varint(unsigned char const* in, uint32_t* v);

// Writes v in the bytes just before end; returns the byte count.
int write_prefix_varint_backward(unsigned char* end, uint32_t v);
// Writes v before end in exactly `length` bytes (any length other than 1 to 4
// means 5), so a slot reserved before the number was known can be filled. v
// must fit the length; bits that do not fit are dropped, never the length mark.
void write_prefix_varint_backward_sized(unsigned char* end, uint32_t v, int length);
// Decodes the backward number that ends at end; returns the byte count.
int read_prefix_varint_backward(unsigned char const* end, uint32_t* v);
