#pragma once
// Turns CR LF, LF CR and a lone CR into one LF, in place. Text that comes from
// outside passes through this before it enters a buffer; a file is fed in
// pieces, so a pair split between two pieces still counts as one break.

#include <cstdint>
#include <string>

// Carried from one piece to the next; 0 before the first piece.
inline constexpr int32_t line_state_none = 0;
inline constexpr int32_t line_state_after_cr = 1;  // an LF next belongs to the CR before it
inline constexpr int32_t line_state_after_lf = 2;  // a CR next belongs to the LF before it

// Rewrites [first, last) and returns the new end; the text never grows.
char32_t* normalize_line_endings(char32_t* first, char32_t* last, int32_t* state);

// The whole string at once.
void normalize_line_endings(std::u32string* text);
