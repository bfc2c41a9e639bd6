#pragma once
// Decoding a file's bytes into UTF-32 in any of the numbered encodings, one
// piece of the file at a time. A call decodes from *in and appends at *out,
// advancing both; bytes that may still complete a character with the next
// piece are left unconsumed unless `final` marks the last piece.

#include <cstddef>

#include "core/text_encoding.h"

// Results of decode_text and detect_and_decode_text.
inline constexpr int decode_ok = 0;
// The bytes were not UTF-8, so detection gave up: the piece was decoded with
// the fallback encoding, which is now the stream's encoding.
inline constexpr int decode_fell_back = 1;
// A UTF-16 stream ended on an odd byte, decoded as "?".
inline constexpr int decode_odd_byte = 2;

// Decodes with *encoding. Code 0 ("Undefined") detects while decoding: it
// stays 0 while the text is ASCII, becomes 38 ("UTF-8") at the first valid
// multi-byte character and becomes `fallback` (0 meaning Windows 1252) when
// the bytes are not UTF-8. `lenient` lets surrogates written in UTF-8 become
// U+FFFD instead of failing. UTF-8 and GB18030 bytes that cannot be decoded
// become "?", one a byte; stray UTF-16 surrogates and the undefined bytes of
// a code page become U+FFFD. Every encoding but "Hexadecimal" writes at
// most one code point per byte and stops early when `out_capacity` would not
// hold that; "Hexadecimal" writes whole lines of 16 bytes as 40 characters
// and the last short line only in the final call.
int decode_text(text_encoding* encoding, text_encoding fallback, bool lenient, char const** in, char const* in_end,
                char32_t** out, size_t out_capacity, bool final);

// For the first piece of a stream: replaces *encoding with the result of
// detect_encoding, skips the byte order mark of that encoding when the bytes
// start with it, then decodes as above.
int detect_and_decode_text(text_encoding* encoding, text_encoding fallback, bool detect_binary, bool detect_utf16,
                           bool lenient, char const** in, char const* in_end, char32_t** out, size_t out_capacity,
                           bool final);
