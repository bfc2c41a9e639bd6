#pragma once
// Conversions between UTF-8 and std::wstring, whose wchar_t units are 32-bit
// UTF-32 code units here. All are strict: any ill-formed input (or a unit
// that is not a Unicode scalar value) is a failure, never a partial result.

#include <string>

#include "core/string_buffer.h"
#include "core/substring.h"

// An empty string on failure.
std::wstring convert_utf8_to_wstring(char const* text, unsigned long length);
std::wstring convert_utf8_to_wstring(substring text);
// Into a caller's array of `capacity` units; returns the count written. On
// failure (also when the result does not fit) out[0] is 0 when there is room
// for it, and the result is 0.
unsigned long convert_utf8_to_wstring(char const* text, unsigned long length, wchar_t* out,
                                      unsigned long capacity);
// Sizes the buffer to four bytes per input byte and converts into it; returns
// the count of units, 0 on failure.
unsigned long convert_utf8_to_wstring(char const* text, unsigned long length, string_buffer* out);

// Sizes the buffer to four bytes per unit plus one, converts, and sets its
// length to the bytes written (0 on failure); returns them as a view.
substring convert_wstring_to_utf8(wchar_t const* text, unsigned long length, string_buffer* out);
// An empty string on failure.
std::string convert_wstring_to_utf8(wchar_t const* text, unsigned long length);
std::string convert_wstring_to_utf8(std::wstring const& text);
