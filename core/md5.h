#pragma once
// MD5 digest (RFC 1321). Used to derive short stable names (the
// single-instance socket name), not for security.

// Writes the 16 digest bytes of data[0, length) in the standard's order.
void md5(void const* data, int length, unsigned char out[16]);

// Writes the digest as 32 lower-case hexadecimal digits and a NUL.
void md5_hex(void const* data, int length, char out[33]);
