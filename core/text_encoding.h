#pragma once
// The numbered text encodings a document can be read and written in, their
// display names and byte order marks, and decoding of single-byte code pages
// and UTF-16 LE into UTF-8.

#include "core/string_buffer.h"
#include "core/substring.h"

// An encoding code from 0 to 39. Its display name doubles as the name that
// settings and commands use.
//   0 "Undefined"          1-31 single-byte code pages   32 "Hexadecimal"
//   33 "Chinese (GB18030)" 34-37 UTF-16 BE/LE (35, 37 with BOM)
//   38 "UTF-8"             39 "UTF-8 with BOM"
using text_encoding = int;

inline constexpr int text_encoding_count = 40;

// The codes that decoding and encoding treat specially.
inline constexpr text_encoding encoding_undefined = 0;
inline constexpr text_encoding encoding_windows_1252 = 25;
inline constexpr text_encoding encoding_hexadecimal = 32;
inline constexpr text_encoding encoding_gb18030 = 33;
inline constexpr text_encoding encoding_utf16_be = 34;
inline constexpr text_encoding encoding_utf16_be_bom = 35;
inline constexpr text_encoding encoding_utf16_le = 36;
inline constexpr text_encoding encoding_utf16_le_bom = 37;
inline constexpr text_encoding encoding_utf8 = 38;
inline constexpr text_encoding encoding_utf8_bom = 39;

// The display name; "Bad File Encoding" for a code outside 0 to 39.
substring encoding_name(text_encoding code);

// The first code whose display name equals `name` ignoring ASCII case; 0
// ("Undefined") when none does.
text_encoding encoding_from_name(substring name);

// Codes 0 to 31. Code 0 has no table: callers resolve "Undefined" first.
bool encoding_is_code_page(text_encoding code);

// Codes 33 to 39, which can write every character.
bool encoding_covers_unicode(text_encoding code);

// Codes 35, 37 and 39 start their files with a byte order mark.
bool encoding_has_bom(text_encoding code);
int encoding_bom_size(text_encoding code);
// The mark's bytes, or null for a code without one.
char const* encoding_bom(text_encoding code);

// Whether `cp` can be written in the encoding. Code 32 ("Hexadecimal")
// takes only the characters of a dump: 0-9, a-f, '\n' and ' '. A code page
// takes U+0000 and every character it has a byte for; U+FFFD never, since
// undefined bytes decode to it. Codes 33 to 39 take everything; code 0 and
// codes out of range nothing.
bool can_encode(text_encoding code, char32_t cp);

// Decodes bytes of a code page (codes 1 to 31) or UTF-16 LE (36, 37; no
// byte order mark expected) into `*out`, which is overwritten. A byte that
// the code page leaves undefined becomes U+FFFD. UTF-16 input must have an
// even length and be well formed, except that a lone high surrogate at the
// very end is dropped (it belongs to the next piece of the file). Returns
// false, with `*out` empty, for ill-formed input and for any other code.
bool convert_to_utf8(char const* first, char const* last, text_encoding code, string_buffer* out);
