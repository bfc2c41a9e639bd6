#pragma once
// Whether a search pattern is line bound: no match of it can hold a line
// break, and it never looks ahead or at the text's ends. A search for such
// a pattern may start at any line start and stop after any line break
// without changing the matches between. The test is by syntax and
// conservative: anything it does not know is taken as not line bound.

#include <cstdint>
#include <string>

// `flags` as for the buffer search (uregex_flags.h).
bool is_line_bound_pattern(std::u32string const& pattern, uint32_t flags);
