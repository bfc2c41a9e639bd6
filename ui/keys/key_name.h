#pragma once
// The names of key codes in key-binding files, both ways.

#include <cstdint>

#include "core/substring.h"

// A character code as its UTF-8 text written into `buffer` (at least 5
// bytes), "<invalid char>" when it cannot be encoded; a special key's binding
// name; "unknown" for every other code, 0 included. Returns `buffer` or a
// constant string.
char const* key_name(int32_t code, char* buffer);

// The code of a binding name, or of a name that is exactly one UTF-8
// character; 0 when the name means nothing. Case-sensitive.
int32_t key_code(char const* name);
int32_t key_code(substring name);

// True, with its code point, when the text is exactly one UTF-8 character.
bool single_character(substring text, int32_t* code_point);
