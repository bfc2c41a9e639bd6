#pragma once
// The encoding of a Hunspell dictionary, named by the "SET" line of its
// affix file, and the conversion of words between UTF-32 and that encoding.

#include <string>

#include "core/substring.h"
#include "core/text_encoding.h"
#include "core/u32substring.h"

// The encoding code of a dictionary character set ("ISO8859-1" .. "-16",
// "KOI8-R", "KOI8-U", "microsoft-cp1251", "UTF-8"); 0 ("Undefined") for
// any other name.
text_encoding dictionary_encoding_of(substring charset);

// The word in the dictionary's encoding. False when an 8-bit encoding has no
// byte for one of its characters.
bool encode_dictionary_word(u32substring word, text_encoding encoding, std::string* out);

// A word Hunspell gave back, read in the dictionary's encoding; bytes that
// do not decode become U+FFFD.
std::u32string decode_dictionary_word(substring bytes, text_encoding encoding);
