#pragma once
// Shows arbitrary bytes or characters as readable text, for logs and
// messages: tab, line feed and carriage return as \t, \n and \r, other
// control characters (and every byte outside printable ASCII) as \x and two
// lower-case hexadecimal digits. A backslash is copied as it is, so the
// result is for reading, not for unescaping.

#include <cstddef>

#include "core/string_buffer.h"

// Bytes 0x20 to 0x7E are copied; every other byte is escaped, including each
// byte of a multi-byte UTF-8 sequence.
void escape_for_display(void const* bytes, size_t n, string_buffer* out);

// Characters below 0x20 and 0x7F are escaped; every other character is
// appended as UTF-8 (a surrogate in its three-byte form, a value above
// U+10FFFF as U+FFFD).
void escape_for_display(char32_t const* chars, size_t n, string_buffer* out);
