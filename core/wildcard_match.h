#pragma once
// Wildcard matching of names and paths: '?' matches one UTF-8 character other
// than '/', '*' matches any run of bytes ('/' included), every other byte
// matches itself. '[' has no special meaning. An empty pattern matches every
// text.
//
// In prefix mode the pattern may also match a leading folder of the text: the
// match succeeds when the pattern is used up and the rest of the text begins
// with '/'.
//
// On bytes that are not UTF-8, '?' takes one byte other than '/' and the
// continuation bytes (0x80 to 0xBF) next to it.

#include "core/substring.h"

bool wildcard_match(substring pattern, substring text, bool prefix_mode);

// The same with the ASCII letters compared case-insensitively.
bool wildcard_imatch(substring pattern, substring text, bool prefix_mode);
