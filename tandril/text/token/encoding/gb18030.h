#pragma once
// The GB18030 codec (the 2005 mapping): a byte-at-a-time decoder and the
// encoder of one code point, with loops over whole buffers around them.

#include <cstdint>

#include "core/convert_utf.h"

// States of gb18030_decode_byte: 0 at the start of a sequence (a code point
// is complete when a byte brings the state back to 0), 1 to 3 inside one.
inline constexpr int gb18030_start = 0;
inline constexpr int gb18030_invalid = 4;

// Index of the first four-byte code, 81 30 81 30.
inline constexpr int32_t gb18030_four_byte_base = 23940;

// Feeds one byte. `*value` carries the partial code between calls and holds
// the code point when the state returns to gb18030_start.
int gb18030_decode_byte(int state, uint32_t* value, uint8_t byte);

// Decodes until the input ends (sourceExhausted when it ends inside a
// sequence), an invalid sequence (sourceIllegal) or a full output
// (targetExhausted); the input is left at the start of the sequence that
// stopped it.
ConversionResult decode_gb18030(char const** in, char const* in_end, char32_t** out, char32_t* out_end);

// The code index of a code point from U+0080 (two-byte codes 0 to 23939,
// four-byte codes from 23940), or -1 when GB18030 has none.
int32_t gb18030_code_point_to_index(char32_t cp);

// Writes one code point (1, 2 or 4 bytes) and returns the count; sets
// `*error` and writes nothing when it cannot be encoded.
int encode_gb18030_char(char32_t cp, uint8_t out[4], bool* error);

// Encodes until the input ends, a code point cannot be encoded
// (sourceIllegal) or the next sequence does not fit (targetExhausted); the
// input is left at that code point.
ConversionResult encode_gb18030(char32_t const** in, char32_t const* in_end, uint8_t** out, uint8_t* out_end);
