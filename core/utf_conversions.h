#pragma once
// Conversions between UTF-8, UTF-16 and UTF-32, and the UTF-8 encoder of one
// code point. The UTF-8 side accepts exactly well-formed UTF-8: no overlong
// forms, no surrogates, nothing above U+10FFFF. Buffer arguments are
// overwritten, not appended to.

#include <string>

#include "core/string_buffer.h"
#include "core/substring.h"
#include "core/u32substring.h"

// Decoder states: a complete code point is ready (or nothing is pending), or
// the input is not UTF-8. Any other state is inside a sequence.
inline constexpr unsigned int utf8_accept = 0;
inline constexpr unsigned int utf8_reject = 12;

// One step of the table-driven decoder: feeds `byte`, updates the
// accumulator `*cp` and returns the new state (also stored in `*state`).
// Start with state utf8_accept; once rejected the state stays rejected.
unsigned int decode_utf8(unsigned int* state, char32_t* cp, unsigned char byte);

// The number of complete code points; 0 when the text is not UTF-8. An
// incomplete sequence at the end is not counted.
unsigned long num_codepoints(substring text);

// Decode into `out`, which has room for one code point per input byte. An
// incomplete sequence at the end is dropped. Invalid text gives an empty,
// null view.
u32substring convert_utf8_to_utf32(substring text, char32_t* out);
// As above into `*out`, whose length is set to 4 bytes per input byte.
u32substring convert_utf8_to_utf32(substring text, string_buffer* out);
// An empty string when the text is invalid.
std::u32string convert_utf8_to_utf32(substring text);

// UTF-16 in native byte order; `*out` holds exactly the bytes written, none
// when the text is invalid (then the view is empty).
substring convert_utf8_to_utf16(substring text, string_buffer* out);
// Does not validate: the text is taken to be valid. Surrogates are written as
// they are and values above U+10FFFF as U+FFFD.
substring convert_utf32_to_utf16(u32substring text, string_buffer* out);

// Bytes of the UTF-8 encoding: surrogates and values above U+10FFFF count 3,
// the size of what utf8_encode_codepoint writes for them.
unsigned long utf8_encoded_size(u32substring text);

// Writes one code point (1 to 4 bytes) and returns the count. A surrogate is
// written in its three-byte form and a value above U+10FFFF (or a negative
// one) as U+FFFD; both set `*invalid`, which is never cleared.
int utf8_encode_codepoint(int cp, unsigned char* out, bool* invalid);
// Encodes every element in turn; returns the end of the output.
unsigned char* utf8_encode_str(u32substring text, unsigned char* out, bool* invalid);

// These give an empty result when any element is a surrogate or above
// U+10FFFF.
substring convert_utf32_to_utf8(u32substring text, string_buffer* out);
// `out` has room for utf8_encoded_size(text) bytes.
substring convert_utf32_to_utf8(u32substring text, char* out);
std::string convert_utf32_to_utf8(u32substring text);

// Writes one code point and a NUL into `out` (room for 5 bytes); for an
// invalid code point just the NUL, and returns false.
bool convert_codepoint_to_utf8(int cp, char* out);
// Writes one code point without a NUL; returns its byte count, 0 (writing
// nothing) when invalid.
int convert_codepoint_to_utf8_return_len(int cp, char* out);
