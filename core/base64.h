#pragma once
// Base64 without padding, in the standard alphabet (+/) or the URL-safe one
// (-_). Session files keep binary data this way.

#include <cstddef>

// Characters that n bytes encode to, and bytes that n characters decode to.
size_t base64_encoded_size(size_t n);
size_t base64_decoded_size(size_t n);

// Writes base64_encoded_size(n) characters and a NUL; never writes '='.
void base64_encode(void const* data, size_t n, char* out, bool standard);

// Writes base64_decoded_size(n) bytes. False at the first character outside
// the chosen alphabet ('=' included); a final lone character is ignored.
// Bytes written before the fault stay in `out`.
bool base64_decode(char const* text, size_t n, void* out, bool standard);
