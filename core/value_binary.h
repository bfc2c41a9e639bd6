#pragma once
// The binary form of a value, used for every plug-in message's arguments and
// results: a kind byte (the value_kind number), then
//   integer  8-byte signed integer      boolean  1 byte
//   double   8-byte IEEE 754 bits       string   u32 length and the bytes
//   array    u32 count, the elements    object   u32 count, then per member
//                                                in key order the key (as a
//                                                string) and the value
// Null has no payload. Source positions are not encoded; decoded values have
// none.

#include "core/binary_stream.h"
#include "core/value.h"

binary_output_stream& operator<<(binary_output_stream& out, value const& v);

// The bytes come from peers, so decoding is bounded by the input: a count
// that the remaining bytes could not hold, nesting deeper than 512, an
// unknown kind byte or a short input fails the stream (see
// binary_input_stream::ok) without allocating for what is missing. After a
// failure the target holds what was decoded up to it; an unknown kind byte
// leaves the target as it was.
binary_input_stream& operator>>(binary_input_stream& in, value& v);
