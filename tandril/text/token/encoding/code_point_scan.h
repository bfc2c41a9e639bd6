#pragma once
// Finding and counting one code point in decoded text, several at a time:
// a load looks at every character of a file for carriage returns and line
// breaks before the text is stored.

#include <cstddef>

// The first place in [first, last) holding c, or last.
char32_t* find_code_point(char32_t* first, char32_t* last, char32_t c);
// The count of places in [first, last) holding c.
std::size_t count_code_point(char32_t const* first, char32_t const* last, char32_t c);
