#pragma once
// Writing UTF-32 text in one of the numbered encodings, for saving.

#include <cstddef>
#include <cstdint>

#include "core/text_encoding.h"

// Encodes from *in_begin while output room remains, advances *in_begin past
// what was encoded and returns the number of bytes written. No byte order
// mark is written. Code pages write byte 0 for a character they lack;
// GB18030 stops at a character it cannot encode; UTF-16 stops once fewer than
// 4 bytes of room remain. "Hexadecimal" reads pairs of the digits 0-9,
// a-f and A-F as bytes and skips every other character; a last digit without its
// pair is left for the next call. Codes 0 and 40 up write nothing.
size_t encode_text(text_encoding code, char32_t const** in_begin, char32_t const* in_end, uint8_t* out,
                   size_t out_capacity);
