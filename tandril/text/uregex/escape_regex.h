#pragma once
// Telling a literal from a pattern, and making a pattern of a literal.
// The metacharacters are the 19 ASCII code points .[]{}+*?|^$()-,=:!\ .

#include <string>

#include "core/u32substring.h"

bool is_regex_metacharacter(char32_t c);

// Whether any code point of the text is a metacharacter.
bool has_regex_metacharacters(u32substring text);

// The text with a backslash before every metacharacter.
std::u32string escape_regex(u32substring text);
