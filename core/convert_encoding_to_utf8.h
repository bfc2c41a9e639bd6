#pragma once
// Whole texts of a numbered encoding (text_encoding.h) turned into UTF-8, as
// needed to store a file kept in the work tree in another encoding.

#include <string>

#include "core/substring.h"
#include "core/text_encoding.h"

// Code pages, every UTF-16 form and both UTF-8 forms. A form with a byte
// order mark drops it; for UTF-16 the mark tells the byte order, and
// without one the text is read little-endian, as the C library's iconv
// reads it. False, with *out empty, for
// ill-formed UTF-16 and for the encodings without a decoder here (GB18030,
// "Hexadecimal", "Undefined").
bool convert_encoding_to_utf8(substring bytes, text_encoding code, std::string* out);
