#pragma once
// Guessing a file's encoding from its first bytes: byte order marks, UTF-16
// without a mark, and binary content.

#include <cstddef>

#include "core/text_encoding.h"

// 35 (FE FF), 37 (FF FE) or 39 (EF BB BF) when the bytes start with that
// mark; 0 otherwise.
text_encoding detect_bom(char const* bytes, size_t n);

// The encoding to read with. A mark decides when nothing was requested, or
// confirms a requested UTF without a mark as its "with BOM" form; with
// `detect_utf16` off the UTF-16 marks are ignored. With nothing requested,
// six bytes that look like ASCII in UTF-16 give 34 or 36, and with
// `detect_binary` a NUL among the first 256 bytes gives 32 ("Hexadecimal").
// Otherwise the requested code, 0 meaning "detect while decoding".
text_encoding detect_encoding(text_encoding requested, bool detect_binary, bool detect_utf16, char const* bytes,
                              size_t n);
