#pragma once
// Hexadecimal text of bytes, and decoders for it (object names are 40 or 64
// digits, so those lengths have fixed-size fast paths).

#include <cstddef>

// Writes 2n lower-case digits, high nibble first, and a NUL.
void hex_encode(void const* data, size_t n, char* out);

// True when every character of [first, last) is a digit of either case.
bool is_hex(char const* first, char const* last);

// Decodes n digits (n even) into n / 2 bytes. False for odd n or at the first
// pair holding a non-digit; bytes written before the fault stay in `out`.
bool hex_decode(char const* text, size_t n, unsigned char* out);

// As hex_decode, but an odd final digit becomes a byte with that digit as its
// high nibble and zero as its low one.
bool hex_decode_lenient(char const* text, size_t n, unsigned char* out);

// Decode exactly 40 (64) digits of either case into 20 (32) bytes. They return
// whether every character was a digit; `out` is unspecified when not.
bool hex40_decode(char const* text, unsigned char out[20]);
bool hex64_decode(char const* text, unsigned char out[32]);
