#pragma once
// Splitting and trimming of substrings. The results are views into the input.

#include <utility>
#include <vector>

#include "core/substring.h"

// Without the leading (trailing) bytes that occur in the NUL-terminated set.
substring trim_front(substring const& text, char const* set);
substring trim_back(substring const& text, char const* set);
substring trim(substring const& text, char const* set);

// Appends every maximal run of bytes other than `sep` to *out (not cleared);
// separators never produce empty pieces.
void split(substring text, char sep, std::vector<substring>* out);
// The same, with every byte of `seps` acting as a separator.
void split(substring text, substring seps, std::vector<substring>* out);
// The bytes before and after the first `sep`; two empty views when there is none.
std::pair<substring, substring> split(substring text, char sep);
